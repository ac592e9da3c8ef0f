// Surfaces drawn scaled or turned: close to Cairo's pixels, the same whether the frame is drawn
// in part or whole, and nothing allocated once a surface has been drawn.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/display/DisplayFixtures.h"
#include "support/AllocationCounter.h"

namespace pimora::platform {
namespace {

using testing::firstDifference;
using testing::solid;

constexpr std::uint32_t kGround = 0xFF203040;

/// A 40 x 30 surface with smooth and sharp changes, opaque and translucent parts.
Surface pattern() {
  Surface s(40, 30);
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t a = x < 8 ? 0x80 : 0xFF;
      // The factors keep both ramps inside a byte, 39 * 6 = 234 here and 29 * 8 = 232 below, so no
      // channel spills into its neighbour when the pixel is packed.
      const std::uint32_t r = static_cast<std::uint32_t>(x * 6);
      const std::uint32_t g = static_cast<std::uint32_t>(y * 8);
      // Squares of 5 x 5 pixels alternate between two blues, which gives the sharp edges; red and
      // green give the smooth part.
      const std::uint32_t b = (x / 5 + y / 5) % 2 ? 0xF0 : 0x10;
      s.setPixel(x, y, a << 24 | r << 16 | g << 8 | b);
    }
  }
  return s;
}

/// How far two premultiplied frames are apart.
struct Distance {
  int differing = 0;  // pixels with a channel more than 2 apart
  int largest = 0;    // the largest channel difference
};

// Walks the size of a, so b must be at least as large. For 0xFF203040 against 0xFF233040 the red
// bytes are 3 apart, so largest becomes 3 and the pixel counts as differing.
Distance distance(const Surface& a, const Surface& b) {
  Distance d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const std::uint32_t p = a.row(y)[x], q = b.row(y)[x];
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // The bytes are made int before subtracting, since an unsigned difference would wrap
        // instead of going negative.
        most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      }
      d.largest = std::max(d.largest, most);
      if (most > 2) ++d.differing;
    }
  }
  return d;
}

// One drawing to compare: matrix places the surface in the frame, smooth chooses bilinear over
// nearest filtering, and alpha fades the whole surface.
struct Case {
  std::string name;
  Matrix matrix;
  bool smooth;
  double alpha;
};

TEST(TransformedDrawTest, ScaledAndTurnedSurfacesComeCloseToCairo) {
  const Surface source = pattern();
  const Case cases[] = {
      {"turned 30", Matrix::translation(60, 20) * Matrix::rotation(30), true, 1},
      {"turned 137, faded", Matrix::translation(70, 60) * Matrix::rotation(137), true, 0.6},
      {"shrunk", Matrix::translation(10.25, 8.5) * Matrix::scaling(0.6, 0.7), true, 1},
      {"grown", Matrix::translation(3.4, 2.2) * Matrix::scaling(2.3, 2.1), true, 1},
      {"mirrored", Matrix::translation(90.5, 10) * Matrix::scaling(-1.5, 1.5), true, 1},
      {"quarter turn", Matrix::translation(80, 10) * Matrix::rotation(90), true, 1},
      {"partly off", Matrix::translation(-15.3, 70.6) * Matrix::rotation(-20), true, 1},
      {"nearest", Matrix::translation(20.3, 30.8) * Matrix::scaling(1.7, 1.3), false, 1},
      {"nearest turned", Matrix::translation(60, 40) * Matrix::rotation(45), false, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The node gets a copy because source is used again below as Cairo's input, and by the next
    // case.
    auto node = std::make_shared<Bitmap>(source.clone());
    node->setAlpha(c.alpha);
    Surface drawn = Surface::filled(120, 100, kGround);
    Renderer renderer;
    renderer.renderNode(*node, drawn, c.matrix, c.smooth);

    Surface cairoDrawn = Surface::filled(120, 100, kGround);
    cairo_t* cr = cairo_create(cairoDrawn.cairo());
    const cairo_matrix_t cm{c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.tx,
                            c.matrix.ty};
    // Cairo fixes a source to the matrix in force when it is set. The order matters: matrix first,
    // then the source, then back to identity, which leaves the source transformed while the paint
    // covers the whole frame.
    cairo_set_matrix(cr, &cm);
    cairo_set_source_surface(cr, source.cairo(), 0, 0);
    cairo_identity_matrix(cr);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             c.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, c.alpha);
    cairo_destroy(cr);
    cairoDrawn.flush();

    // The surface lands where Cairo puts it: only a few pixels, at its edges, differ at all.
    const Rect reach = c.matrix.apply(Rect{0, 0, 40, 30});
    // The perimeter of the area covered, used as a pixel allowance. "shrunk" covers 24 x 21, so at
    // most 2 * 45 = 90 pixels may differ by more than 2.
    const double edge = 2 * (reach.width + reach.height);
    const Distance d = distance(drawn, cairoDrawn);
    EXPECT_LE(d.differing, edge) << "largest difference " << d.largest;
    // With nearest filtering an edge pixel may come from another source pixel, so its difference
    // may reach the full 255 and the count above is the real limit.
    EXPECT_LE(d.largest, c.smooth ? 160 : 255);
    EXPECT_NE(firstDifference(drawn, Surface::filled(120, 100, kGround)), "") << "nothing drawn";
  }
}

TEST(TransformedDrawTest, TurnedSurfacesDrawnInPartEqualTheWholeFrame) {
  // A turning, growing picture and a small square moving across it: each frame drawn only
  // where something changed equals the frame drawn whole, bit for bit.
  StagePtr stage = Stage::create(96, 80);
  auto picture = std::make_shared<Bitmap>(pattern());
  picture->setPosition(48, 40);
  stage->addChild(picture);
  auto mover = solid("mover", 5, 5, 0xFFFFFFFF);
  stage->addChild(mover);
  // Two renderers, so that the partial one builds on its own previous frame and both returned
  // frames can be compared side by side.
  Renderer incremental, whole;
  whole.setFullRedraw(true);
  for (int i = 0; i < 40; ++i) {
    // The picture changes on every fourth frame, for instance to 29.2 degrees and scale 0.752 at
    // frame 4. In the three frames between, just the square moves and passes over a turned picture
    // that stands still.
    if (i % 4 == 0) {
      picture->setRotation(i * 7.3);
      picture->setScale(0.7 + i * 0.013);
    }
    mover->setPosition(2.0 * i, 1.5 * i);
    const Surface& part = incremental.renderStage(*stage, kGround);
    const Surface& all = whole.renderStage(*stage, kGround);
    ASSERT_EQ(firstDifference(part, all), "") << "frame " << i;
    // Equal frames alone would not show that anything was saved. When only the 5 x 5 square moved,
    // fewer than 3840 of the 7680 pixels may be drawn.
    if (i % 4 != 0) {
      EXPECT_LT(incremental.pixelsDrawn(), 96 * 80 / 2) << "frame " << i;
    }
  }
}

TEST(TransformedDrawTest, DrawingTurnedSurfacesAgainAllocatesNothing) {
  if (!test::countsCAllocations()) GTEST_SKIP() << "this build does not count C allocations";
  StagePtr stage = Stage::create(96, 80);
  auto shared = std::make_shared<Bitmap>(pattern());
  shared->setPosition(30, 30);
  auto faded = std::make_shared<Bitmap>(pattern());
  faded->setPosition(60, 40);
  faded->setAlpha(0.5);
  stage->addChild(shared);
  stage->addChild(faded);
  Renderer renderer;
  // Changes both pictures on each call, so no step can pass by having nothing to redraw. The faded
  // one also moves by fractions of a pixel.
  auto step = [&](int i) {
    shared->setRotation(i * 11.0);
    shared->setScale(1 + i * 0.02);
    faded->setRotation(-i * 5.0);
    faded->setX(60 + i * 0.37);
    renderer.renderStage(*stage, kGround);
  };
  // The first frames make the kept images and the renderer's lists.
  for (int i = 0; i < 3; ++i) step(i);
  test::AllocationScope allocations;
  // The scale goes on growing to 1.6, well past the 1.04 reached in the first frames, so drawing
  // larger must not allocate either.
  for (int i = 3; i <= 30; ++i) step(i);
  EXPECT_EQ(allocations.count(), 0u);
}

TEST(TransformedDrawTest, APreparedSurfaceIsDrawnTurnedTheFirstTimeWithoutAllocating) {
  if (!test::countsCAllocations()) GTEST_SKIP() << "this build does not count C allocations";
  StagePtr stage = Stage::create(96, 80);
  auto first = std::make_shared<Bitmap>(pattern());
  first->setPosition(20, 20);
  first->setRotation(10);
  auto later = std::make_shared<Bitmap>(pattern());
  // Done before counting starts: this preparation is what lets the first turned drawing go without
  // an allocation.
  later->surface().prepareSampler();
  later->setPosition(60, 40);
  // Hidden during the first frames, so they ready the renderer through the other picture and this
  // one is first drawn inside the counted part.
  later->setVisible(false);
  stage->addChild(first);
  stage->addChild(later);
  Renderer renderer;
  for (int i = 0; i < 3; ++i) {
    first->setRotation(10 + i);
    renderer.renderStage(*stage, kGround);
  }
  test::AllocationScope allocations;
  later->setVisible(true);
  later->setRotation(33);
  renderer.renderStage(*stage, kGround);
  EXPECT_EQ(allocations.count(), 0u);
  // Guards the zero above: a frame that drew nothing would also allocate nothing.
  EXPECT_GT(renderer.pixelsDrawn(), 0);
}

}  // namespace
}  // namespace pimora::platform
