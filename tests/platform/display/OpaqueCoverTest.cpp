// What the renderer may leave out under opaque pixels, and that leaving it out changes no pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DisplayFixtures.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/RectShape.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::solid;

// Checks two things: which whole-pixel rectangles a display tree is sure to fill with opaque
// pixels, and that drawing less because of them leaves the frame unchanged. The first tests hand
// small trees or rectangles straight to OpaqueCover and compare the rectangles it returns. The
// later ones render a stage, reading single pixels or comparing an incremental renderer with one
// that redraws everything. Call and group counters show which work was left out; they add up over
// frames, so a test notes them after its first frames and compares against that.
constexpr std::uint32_t kBackground = 0xFF102030;

// Opacity is declared here, not found from the pixels, so argb needs an alpha of 0xFF for the
// declaration to hold.
BitmapPtr opaqueBitmap(int w, int h, std::uint32_t argb = 0xFF336699) {
  auto b = solid("opaque", w, h, argb);
  b->setOpaque(true);
  return b;
}

/// A leaf that counts how often it is asked for its drawing.
class CountingLeaf : public DisplayObject {
 public:
  explicit CountingLeaf(int size) : surface_(Surface::filled(size, size, 0xFFFF0000)) {}
  RenderContent renderContent(double) override {
    // Counts the requests of every renderer that draws this leaf, so a test that counts must know
    // which renderers ran in between.
    ++calls;
    RenderContent content;
    // Points at the leaf's own surface, so the leaf has to outlive any use of this content.
    content.surface = &surface_;
    content.dest = ownBounds();
    return content;
  }
  int calls = 0;

 protected:
  Rect ownBounds() const override {
    return {0, 0, double(surface_.width()), double(surface_.height())};
  }

 private:
  Surface surface_;
};

// The node comes from a function so that each case builds its own. The expected rectangle is in
// pixels after the shift by (3, 4) made in the loop; an empty one means nothing may be left out
// under the node.
struct CoverCase {
  const char* what;
  std::function<DisplayObjectPtr()> make;
  PixelRect expected;
};

TEST(OpaqueCoverTest, FindsOpaquePixelsLaidOnWholePixels) {
  const CoverCase cases[] = {
      {"an opaque bitmap", [] { return opaqueBitmap(10, 8); }, {3, 4, 10, 8}},
      {"a bitmap not declared opaque", [] { return solid("plain", 10, 8); }, {}},
      {"moved by part of a pixel, rounded as it is put down",
       [] {
         auto b = opaqueBitmap(10, 8);
         // With the shift by (3, 4) the corner lands on (3.6, 3.6), which rounds to (4, 4); the
         // size stays 10 x 8.
         b->setPosition(0.6, -0.4);
         return b;
       },
       {4, 4, 10, 8}},
      {"a scaled bitmap is resampled",
       [] {
         auto b = opaqueBitmap(10, 8);
         b->setScale(1.5);
         return b;
       },
       {}},
      {"faded",
       [] {
         auto b = opaqueBitmap(10, 8);
         b->setAlpha(0.99);
         return b;
       },
       {}},
      {"tinted",
       [] {
         auto b = opaqueBitmap(10, 8);
         b->setTint(Tint{0x00FF00, 0.5});
         return b;
       },
       {}},
      {"hidden",
       [] {
         auto b = opaqueBitmap(10, 8);
         b->setVisible(false);
         return b;
       },
       {}},
      {"cut by a rectangular clip",
       [] {
         auto b = opaqueBitmap(10, 8);
         // The clip spans x 5 to 10.4 and y 5 to 35 after the shift. Its right edge comes down to
         // 10, and the bitmap itself ends at y 12, which leaves 5 x 7.
         b->setClipRect(Rect{2, 1, 5.4, 30});
         return b;
       },
       {5, 5, 5, 7}},
      {"cut by an elliptic clip",
       [] {
         auto b = opaqueBitmap(10, 8);
         b->setClipRect(Rect{0, 0, 10, 8});
         b->setClipShape(ClipShape::Ellipse);
         return b;
       },
       {}},
      {"an opaque rectangle stretched, on rounded edges",
       [] {
         // Unlike a scaled bitmap, a stretched rectangle still counts. Across, 0.3 to 20.7 doubles
         // to 0.6 to 41.4 and shifts to 3.6 to 44.4, rounded to 4 and 44; down, 4.6 to 9.6 becomes
         // 5 to 10.
         auto r = std::make_shared<RectShape>(Rect{0.3, 0.6, 20.4, 5}, 0x123456, 1.0);
         r->setScaleX(2);
         return r;
       },
       {4, 5, 40, 5}},
      {"a translucent rectangle",
       [] {
         return std::make_shared<RectShape>(Rect{0, 0, 20, 5}, 0x123456, 0.5);
       },
       {}},
      {"the largest piece of a container, cut by its clip",
       [] {
         // The small bitmap lies on top, yet the larger piece is the answer: it spans x 4 to 24,
         // and the clip ending at 18 leaves a width of 14.
         auto c = box("c");
         auto small = opaqueBitmap(4, 4);
         auto large = opaqueBitmap(20, 20);
         large->setPosition(1, 2);
         c->addChild(large);
         c->addChild(small);
         c->setClipRect(Rect{0, 0, 15, 100});
         return c;
       },
       {4, 6, 14, 20}},
      {"a container with an elliptic clip",
       [] {
         auto c = box("c");
         c->addChild(opaqueBitmap(20, 20));
         c->setClipRect(Rect{0, 0, 20, 20});
         c->setClipShape(ClipShape::Ellipse);
         return c;
       },
       {}},
  };
  const OpaqueCover covers;
  for (const CoverCase& c : cases) {
    const DisplayObjectPtr node = c.make();
    // The matrix passed in already includes the node's own local matrix, applied before the shift.
    EXPECT_EQ(covers.of(*node, Matrix::translation(3, 4) * node->localMatrix()), c.expected)
        << c.what;
  }
}

// The answer is a single rectangle. Where the cover leaves something that is not one, the whole
// area comes back: drawing too much costs only time, drawing too little would lose pixels.
TEST(OpaqueCoverTest, TheOpenPartIsWhatACoverLeavesOfAnArea) {
  const PixelRect area{10, 10, 100, 50};
  struct Case {
    PixelRect cover, open;
  };
  const Case cases[] = {
      {{0, 0, 5, 5}, area},                    // apart
      {{0, 0, 200, 200}, {}},                  // all of it
      {{60, 0, 100, 100}, {10, 10, 50, 50}},   // the right side
      {{0, 0, 40, 100}, {40, 10, 70, 50}},     // the left side
      {{0, 30, 200, 100}, {10, 10, 100, 20}},  // the bottom
      {{0, 0, 200, 25}, {10, 25, 100, 35}},    // the top
      {{40, 0, 20, 100}, area},                // a band across the middle leaves two parts
      {{20, 20, 10, 10}, area},                // a hole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpaqueCover::openPart(area, c.cover), c.open)
        << c.cover.x << "," << c.cover.y << " " << c.cover.width << "x" << c.cover.height;
  }
}

// The clip from x 10 to 70 cuts the halves to 10 to 40 and 40 to 70. A clip ending at 30 misses
// the right half, which then gives no piece at all rather than an empty one.
TEST(OpaqueCoverTest, PiecesSideBySideAreEachFoundAndCutByTheClipsAbove) {
  // Two halves side by side, one inside a nested box: the stage is covered by the two together.
  const auto halves = [](double alpha, std::optional<Rect> clip, ClipShape shape) {
    auto root = box("root");
    root->addChild(opaqueBitmap(40, 60));
    auto inner = box("inner");
    auto right = opaqueBitmap(40, 60);
    right->setX(40);
    inner->addChild(right);
    root->addChild(inner);
    root->setAlpha(alpha);
    if (clip) root->setClipRect(*clip);
    root->setClipShape(shape);
    return root;
  };
  struct Case {
    const char* what;
    DisplayObjectPtr root;
    std::size_t limit;
    std::vector<PixelRect> expected;
  };
  const Case cases[] = {
      {"side by side", halves(1, std::nullopt, ClipShape::Rectangle), 16,
       {{0, 0, 40, 60}, {40, 0, 40, 60}}},
      {"cut by a clip", halves(1, Rect{10, 5, 60, 50}, ClipShape::Rectangle), 16,
       {{10, 5, 30, 50}, {40, 5, 30, 50}}},
      {"a clip that leaves one", halves(1, Rect{0, 0, 30, 60}, ClipShape::Rectangle), 16,
       {{0, 0, 30, 60}}},
      {"faded", halves(0.99, std::nullopt, ClipShape::Rectangle), 16, {}},
      {"round clip", halves(1, Rect{0, 0, 80, 60}, ClipShape::Ellipse), 16, {}},
      {"no more than the limit", halves(1, std::nullopt, ClipShape::Rectangle), 1, {{0, 0, 40, 60}}},
  };
  const OpaqueCover covers;
  for (const Case& c : cases) {
    std::vector<PixelRect> found;
    covers.pieces(*c.root, c.root->localMatrix(), found, c.limit);
    // Compares the order too: the left half, added first, must come first, and it is the one kept
    // when the limit is 1.
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

TEST(OpaqueCoverTest, TheBackgroundShowsWhereverTheStageLeavesItOpen) {
  // Covered all over by two halves, then one half goes: the background is back under it,
  // drawn whole or only where things changed.
  for (const bool fullRedraw : {false, true}) {
    SCOPED_TRACE(fullRedraw ? "whole" : "incremental");
    StagePtr stage = Stage::create(80, 60);
    Renderer renderer;
    renderer.setFullRedraw(fullRedraw);
    // Neither half fills the 80 x 60 stage alone. Only both together leave no background to see,
    // so hiding or moving one must bring the background back.
    auto left = opaqueBitmap(40, 60, 0xFF00FF00);
    auto right = opaqueBitmap(40, 60, 0xFF0000FF);
    right->setX(40);
    stage->addChild(left);
    stage->addChild(right);
    EXPECT_EQ(renderer.renderStage(*stage, kBackground).getPixel(60, 30), 0xFF0000FFu);
    right->setVisible(false);
    const Surface& frame = renderer.renderStage(*stage, kBackground);
    EXPECT_EQ(frame.getPixel(60, 30), kBackground);
    EXPECT_EQ(frame.getPixel(20, 30), 0xFF00FF00u);
    right->setVisible(true);
    // The right half now starts at 45, so x 40 to 45 is covered by neither half.
    right->setX(45);
    const Surface& moved = renderer.renderStage(*stage, kBackground);
    EXPECT_EQ(moved.getPixel(42, 30), kBackground) << "the gap between the halves";
    EXPECT_EQ(moved.getPixel(46, 30), 0xFF0000FFu);
  }
}

/// Two screens, the second sliding over the first: each an opaque background under a faded
/// group, a round-clipped picture and a plain bitmap; the first also has a leaf that counts.
struct Slide {
  StagePtr stage = Stage::create(80, 60);
  Renderer incremental;
  Renderer whole;
  ContainerPtr below = screen(0xFF204060);
  ContainerPtr above = screen(0xFF604020);
  std::shared_ptr<CountingLeaf> probe = std::make_shared<CountingLeaf>(6);

  Slide() {
    whole.setFullRedraw(true);
    auto app = box("app");
    // Full alpha, but not declared opaque, so it does not count as a cover itself.
    app->addChild(solid("app background", 80, 60, 0xFF000000));
    app->addChild(below);
    app->addChild(above);
    stage->addChild(app);
    probe->setPosition(60, 40);
    // Added last, the probe is drawn over everything else in the lower screen; only the upper
    // screen can hide it.
    below->addChild(probe);
  }

  static ContainerPtr screen(std::uint32_t colour) {
    auto s = box("screen");
    s->setClipRect(Rect{0, 0, 80, 60});
    // Wider than the screen, so the clip has to cut it from 90 to 80.
    s->addChild(opaqueBitmap(90, 60, colour));
    auto faded = box("faded");
    faded->setAlpha(0.9);
    faded->addChild(solid("a", 20, 10, 0xFF00FF00));
    // Overlaps the first piece and is half transparent, so fading the pieces one by one would look
    // different from fading them together.
    auto b = solid("b", 10, 10, 0x80FF00FF);
    b->setPosition(12, 3);
    faded->addChild(b);
    // The fractions here and on the round picture stay the same when the screen slides by whole
    // pixels, and change when it slides by parts of one.
    faded->setPosition(5.25, 7.5);
    s->addChild(faded);
    auto round = box("round");
    round->setClipRect(Rect{0, 0, 16, 16});
    round->setClipShape(ClipShape::Ellipse);
    round->addChild(solid("picture", 16, 16, 0xFFFFFF00));
    round->setPosition(40.5, 20);
    s->addChild(round);
    return s;
  }

  // Both renderers draw the same stage, so a probe that is not hidden can be asked by each of
  // them.
  std::string compare() {
    const Surface& a = incremental.renderStage(*stage, kBackground);
    const Surface& b = whole.renderStage(*stage, kBackground);
    return testing::firstDifference(a, b);
  }
};

TEST(OpaqueCoverTest, ASlidingScreenIsDrawnAsAWholeRedrawDrawsIt) {
  for (const bool wholePixels : {true, false}) {
    SCOPED_TRACE(wholePixels ? "by whole pixels" : "by parts of pixels");
    Slide slide;
    slide.above->setX(80);
    ASSERT_EQ(slide.compare(), "");
    for (int frame = 1; frame <= 40; ++frame) {
      // Slows down towards the end: x is 80 * (1 - frame / 40)^3, so 74.15 at frame 1, 10 at frame
      // 20 and exactly 0 at frame 40. Rounded, it is 0 from frame 33 on, so frames in which
      // nothing moved are compared as well.
      const double x = 80 - 80 * (1 - std::pow(1 - frame / 40.0, 3));
      slide.above->setX(wholePixels ? std::round(x) : x);
      ASSERT_EQ(slide.compare(), "") << "frame " << frame << " at " << slide.above->x();
    }
    EXPECT_EQ(slide.incremental.frame().getPixel(1, 1), 0xFF604020u);
  }
}

TEST(OpaqueCoverTest, WhatAScreenCoversIsNotDrawn) {
  Slide slide;
  slide.above->setX(80);
  slide.compare();
  const int asked = slide.probe->calls;
  EXPECT_GT(asked, 0);
  // Slid over the probe, the screen above hides it: the probe is left out, also when it moves.
  slide.above->setX(0);
  // Only the incremental renderer runs from here on, so each further call counted is its own.
  slide.incremental.renderStage(*slide.stage, kBackground);
  slide.probe->setX(61);
  slide.incremental.renderStage(*slide.stage, kBackground);
  // Shows that the probe's move did mark something to draw, so the unchanged count does not come
  // from a frame with nothing to do.
  EXPECT_FALSE(slide.incremental.damage().empty());
  EXPECT_EQ(slide.probe->calls, asked);
  // Slid partly aside, the screen above leaves the probe's left part open: drawn there.
  slide.above->setX(64);
  slide.incremental.renderStage(*slide.stage, kBackground);
  // The probe spans x 61 to 67 and the upper screen starts at 64, so three columns are open and
  // one request is enough to draw them.
  EXPECT_EQ(slide.probe->calls, asked + 1);
  EXPECT_EQ(slide.incremental.frame().getPixel(62, 41), 0xFFFF0000u) << "the probe";
  EXPECT_EQ(slide.incremental.frame().getPixel(65, 41), 0xFF604020u) << "the screen above";
}

TEST(OpaqueCoverTest, GroupsMovedByWholePixelsAreNotDrawnAgain) {
  Slide slide;
  // Both groups of the screen above (the faded one and the round picture) partly outside the
  // stage at first.
  slide.above->getChildAt(1)->setX(45.25);
  // The faded group starts at 75.25 and the round picture at 70.5, so both cross the stage's right
  // edge at 80. Their hidden parts must come out right later without a new build.
  slide.above->setX(30);
  slide.compare();
  const std::uint64_t built = slide.incremental.groupsBuilt();
  EXPECT_GE(built, 2u);
  // They slide in by whole pixels: put down again as they are.
  for (int x = 29; x >= 0; x -= 3) {
    slide.above->setX(x);
    ASSERT_EQ(slide.compare(), "") << "at " << x;
  }
  EXPECT_EQ(slide.incremental.groupsBuilt(), built);
  // By part of a pixel, the groups are drawn again.
  slide.above->setX(0.5);
  ASSERT_EQ(slide.compare(), "");
  // Exactly two: the groups of the lower screen did not move and must not be built again.
  EXPECT_EQ(slide.incremental.groupsBuilt(), built + 2);
}

TEST(OpaqueCoverTest, AnOpaqueCachedScreenHidesWhatIsUnder) {
  Slide slide;
  slide.above->setCacheAsBitmap(true);
  slide.above->setX(30);
  ASSERT_EQ(slide.compare(), "");
  // The second frame finds the cache up to date and opaque.
  slide.above->setX(20);
  ASSERT_EQ(slide.compare(), "");
  const int asked = slide.probe->calls;
  slide.above->setX(0);
  ASSERT_EQ(slide.compare(), "");
  // Counts both renderers, since compare() runs both: a whole redraw must leave out the covered
  // probe too.
  EXPECT_EQ(slide.probe->calls, asked) << "the probe lies under the cached screen";
  EXPECT_EQ(slide.incremental.frame().getPixel(70, 50), 0xFF604020u);
}

}  // namespace
}  // namespace pimora::platform
