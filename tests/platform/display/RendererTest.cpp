/*
 * Draws small scenes into memory and reads the pixels back. A scene pairs a 100 x 100 stage with
 * one renderer, whose single frame surface is filled with the background and then painted with the
 * visible nodes in tree order. Expected pixels are either worked out by hand, compared exactly or
 * within a small tolerance, or painted directly with Cairo and required to match to the last bit.
 * Where pixels cannot show whether work was repeated, a leaf that counts its calls tells whether a
 * cache was reused.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/display/DisplayFixtures.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

using testing::box;
using testing::channels;
using testing::Rgba;
using testing::solid;

// Colours are packed as 0xAARRGGBB with straight alpha. These four are opaque, so where nothing is
// blended the tests can compare them exactly.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

/// Channels within `tolerance` of the expected straight colour.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 1) {
  // Channels are compared one by one, since a difference of one in red would be 0x10000 in the
  // packed number. The default tolerance of 1 absorbs rounding: half of 255 is 127.5, which may
  // come out as 0x7F or 0x80.
  const Rgba a = channels(actual), e = channels(expected);
  if (std::abs(a.a - e.a) <= tolerance && std::abs(a.r - e.r) <= tolerance &&
      std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  char text[64];
  std::snprintf(text, sizeof text, "pixel %08X, expected %08X", actual, expected);
  return ::testing::AssertionFailure() << text;
}

/// A leaf drawn like vector art: it rasterises itself at the pixel scale it
/// is asked for (one colour, `size` local units square) and counts the calls.
class CountingLeaf : public DisplayObject {
 public:
  CountingLeaf(double size, std::uint32_t argb) : size_(size), argb_(argb) {}
  // The surface is sized in device pixels while dest stays in local units, so the renderer maps
  // one onto the other. Rounding up keeps the surface from falling short: 10 units at scale 1.25
  // need 12.5 pixels and get 13. The count goes up on each call, even when the surface is kept.
  RenderContent renderContent(double pixelScale) override {
    ++calls;
    lastScale = pixelScale;
    const int px = static_cast<int>(std::ceil(size_ * pixelScale));
    if (surface_.width() != px) surface_ = Surface::filled(px, px, argb_);
    RenderContent content;
    // Points into this leaf, so the content is good only while the leaf lives and until a later
    // call replaces the surface.
    content.surface = &surface_;
    content.dest = ownBounds();
    return content;
  }
  int calls = 0;
  double lastScale = 0;

 protected:
  Rect ownBounds() const override { return {0, 0, size_, size_}; }

 private:
  double size_;
  std::uint32_t argb_;
  Surface surface_;
};

struct Scene {
  StagePtr stage = Stage::create(100, 100);
  Renderer renderer;

  // Returns the node with its own type, so that a setter can be chained straight onto the call.
  template <typename T>
  std::shared_ptr<T> add(std::shared_ptr<T> node, double x = 0, double y = 0) {
    node->setPosition(x, y);
    stage->addChild(node);
    return node;
  }
  // The result refers to the renderer's own frame, so the next render changes the pixels seen
  // through an earlier reference.
  const Surface& render(std::uint32_t background = kBlack) {
    return renderer.renderStage(*stage, background);
  }
};

TEST(RendererTest, BitmapLandsOnItsPixels) {
  Scene s;
  s.add(solid("red", 20, 20), 10, 10);
  const Surface& frame = s.render();
  EXPECT_EQ(frame.width(), 100);
  EXPECT_EQ(frame.height(), 100);
  struct Case {
    int x, y;
    std::uint32_t colour;
  };
  // The picture covers 10 to 29 in both directions. The red points include its first and last
  // pixels, and the black ones lie one step outside an edge.
  const Case cases[] = {{10, 10, kRed},  {29, 29, kRed},   {20, 15, kRed},  {9, 10, kBlack},
                        {10, 9, kBlack}, {30, 29, kBlack}, {29, 30, kBlack}};
  for (const Case& c : cases) {
    EXPECT_EQ(frame.getPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

TEST(RendererTest, BackgroundAndFrameReuse) {
  Scene s;
  const Surface* first = &s.render(0xFF123456);
  EXPECT_EQ(first->getPixel(50, 50), 0xFF123456u);
  // The frame is the same object as before, so first now shows the second render. Reading 0 there
  // proves that a transparent background replaces the old pixels and is not blended over them.
  EXPECT_EQ(&s.render(0), first);
  EXPECT_EQ(first->getPixel(50, 50), 0u);
  s.stage->setSize(30, 40);
  const Surface& resized = s.render();
  EXPECT_EQ(resized.width(), 30);
  EXPECT_EQ(resized.height(), 40);
  EXPECT_EQ(&s.renderer.frame(), &resized);
}

TEST(RendererTest, AlphaScalesTheColour) {
  Scene s;
  s.add(solid("red", 20, 20))->setAlpha(0.5);
  EXPECT_TRUE(near(s.render().getPixel(5, 5), 0xFF800000));
}

TEST(RendererTest, ContainerAlphaComposesItsChildrenAsOneLayer) {
  Scene s;
  // The children must be put together at full strength before the fade. Green covers red
  // completely and half of it over black is 0x008000. Fading each child separately would leave
  // about 0x40 of red showing through.
  auto group = s.add(box("group"));
  group->addChild(solid("red", 20, 20, kRed));
  group->addChild(solid("green", 20, 20, kGreen));
  group->setAlpha(0.5);
  // The red under the green does not show through.
  EXPECT_TRUE(near(s.render().getPixel(5, 5), 0xFF008000));
  // A single child takes the alpha directly, nested alphas multiply.
  auto chain = s.add(box("chain"), 50, 50);
  auto link = box("link");
  chain->addChild(link);
  link->addChild(solid("blue", 10, 10, kBlue));
  chain->setAlpha(0.5);
  link->setAlpha(0.5);
  // The two alphas give 0.5 * 0.5 = 0.25, and a quarter of 255 is 63.75, or 0x40.
  EXPECT_TRUE(near(s.render().getPixel(55, 55), 0xFF000040));
}

/// A 100 x 100 frame of `background` with `source` painted at (x, y) with an alpha by Cairo.
Surface paintedByCairo(const Surface& source, double x, double y, double alpha,
                       std::uint32_t background) {
  Surface expected = Surface::filled(100, 100, background);
  cairo_t* cr = cairo_create(expected.cairo());
  cairo_set_source_surface(cr, source.cairo(), x, y);
  cairo_paint_with_alpha(cr, alpha);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
  expected.flush();
  return expected;
}

/// How many pixels of two surfaces of the same size differ.
int differingPixels(const Surface& a, const Surface& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.row(y)[x] != b.row(y)[x];
  }
  return differing;
}

// A faded group goes into the frame with exactly the pixels Cairo paints for its alpha,
// the alphas whose 16-bit form rounds up (halves, quarters, eighths) and the near-opaque ones
// included.
TEST(RendererTest, FadedGroupHasCairosPixelsForItsAlpha) {
  constexpr std::uint32_t kBackground = 0xFF204060;
  // The two extremes guard against shortcuts: 0.998 must not be taken for opaque, nor 0.002 for
  // invisible.
  for (const double alpha : {0.5, 0.25, 0.125, 0.3, 0.95, 0.998, 0.002}) {
    Scene s;
    auto group = s.add(box("group"), 10, 10);
    group->addChild(solid("warm", 20, 20, 0xFFC08040));
    // Starts where the first child ends, so the group is a 30 x 20 strip without overlap, which
    // the reference layer below rebuilds with two rectangles.
    group->addChild(solid("cool", 10, 20, 0xFF306090))->setX(20);
    group->setAlpha(alpha);
    const Surface& frame = s.render(kBackground);

    Surface layer(30, 20);
    layer.fillRect(Rect{0, 0, 20, 20}, 0xFFC08040);
    layer.fillRect(Rect{20, 0, 10, 20}, 0xFF306090);
    const Surface expected = paintedByCairo(layer, 10, 10, alpha, kBackground);

    const int differing = differingPixels(frame, expected);
    EXPECT_EQ(differing, 0) << "alpha " << alpha;
  }
}

/// A translucent 30 x 20 surface: rows of falling alpha over a few colours, transparent
/// outside (4, 3)-(26, 17).
Surface translucentArt() {
  Surface art(30, 20);
  for (int y = 3; y < 17; ++y) {
    for (int x = 4; x < 26; ++x) {
      // Alpha falls by 3 per column and 13 per row, and wraps around: (4, 3) gives 255 - 51 = 204,
      // (20, 15) gives 255 - 255 = 0, and its right neighbour starts again at 253. The art
      // therefore has strong, faint and fully transparent pixels side by side.
      const std::uint32_t a = 255 - static_cast<std::uint32_t>(y * 13 + x * 3) % 256;
      art.setPixel(x, y, a << 24 | (x * 9 % 256) << 16 | (y * 15 % 256) << 8 | 0x40);
    }
  }
  return art;
}

TEST(RendererTest, TranslucentBitmapWithAKnownDrawnAreaHasCairosPixels) {
  constexpr std::uint32_t kBackground = 0xFF204060;
  // The area as kept (the drawn pixels), wider than them (still exact), and the whole surface.
  const PixelRect areas[] = {{4, 3, 22, 14}, {0, 0, 29, 18}, {0, 0, 30, 20}};
  // The drawn area may narrow the work but must not alter the result as long as it holds all the
  // visible pixels. The first one fits exactly, as 4 + 22 = 26 and 3 + 14 = 17 are the art's
  // exclusive ends.
  for (const PixelRect& area : areas) {
    for (const double alpha : {1.0, 0.5, 0.3, 0.998}) {
      Scene s;
      auto bitmap = s.add(std::make_shared<Bitmap>(translucentArt()), 35, 40);
      bitmap->setDrawnArea(area);
      bitmap->setAlpha(alpha);
      const Surface& frame = s.render(kBackground);

      const Surface art = translucentArt();
      const Surface expected = paintedByCairo(art, 35, 40, alpha, kBackground);

      const int differing = differingPixels(frame, expected);
      EXPECT_EQ(differing, 0) << "area " << area.x << "," << area.y << " " << area.width << "x"
                              << area.height << ", alpha " << alpha;
    }
  }
}

TEST(RendererTest, OnlyTheDrawnAreaOfATranslucentBitmapIsPutDown) {
  Scene s;
  auto bitmap = s.add(std::make_shared<Bitmap>(Surface::filled(20, 20, 0x80FF0000)), 10, 10);
  // The area is in the bitmap's own pixels. With the bitmap at (10, 10) it covers 15 to 18 on the
  // stage, so (16, 16) is painted and (12, 12) is not, although the surface has colour there.
  bitmap->setDrawnArea(PixelRect{5, 5, 4, 4});
  const Surface& frame = s.render(kBlack);
  EXPECT_EQ(frame.getPixel(16, 16), 0xFF800000u);  // inside the area, over black
  EXPECT_EQ(frame.getPixel(12, 12), kBlack);       // outside it: taken for transparent
  // An empty area: nothing is drawn; a forgotten one (a new surface): all of it.
  bitmap->setDrawnArea(PixelRect{});
  bitmap->invalidate();
  EXPECT_EQ(s.render(kBlack).getPixel(16, 16), kBlack);
  bitmap->setSurface(Surface::filled(20, 20, 0x80FF0000));
  // Having no area means that the extent is unknown and the whole surface is drawn, unlike the
  // empty rectangle above, which draws nothing. A new surface has to drop the old area, since that
  // described other pixels.
  EXPECT_FALSE(bitmap->drawnArea());
  EXPECT_EQ(s.render(kBlack).getPixel(12, 12), 0xFF800000u);
}

TEST(RendererTest, AMeasuredDrawnAreaHoldsExactlyThePixelsThatAreNotTransparent) {
  struct Case {
    std::vector<std::pair<int, int>> set;  // pixels made visible (even a faint one counts)
    PixelRect expected;
  };
  // The last pixel on each side counts, so sizes are last - first + 1. In the final case x runs
  // from 4 to 12 and y from 2 to 9, which gives 9 x 8 at (4, 2).
  const Case cases[] = {
      {{}, PixelRect{}},
      {{{7, 3}}, PixelRect{7, 3, 1, 1}},
      {{{0, 0}, {19, 14}}, PixelRect{0, 0, 20, 15}},
      {{{4, 9}, {12, 2}, {6, 5}}, PixelRect{4, 2, 9, 8}},
  };
  for (const Case& c : cases) {
    Bitmap bitmap(Surface(20, 15));
    // This is black with an alpha of 1 out of 255, so the measuring must go by alpha alone and
    // must not apply a threshold.
    for (const auto& [x, y] : c.set) bitmap.surface().setPixel(x, y, 0x01000000);
    bitmap.surface().markDirty();
    bitmap.measureDrawnArea();
    // Ends the test here if there is no area, because the next check dereferences it.
    ASSERT_TRUE(bitmap.drawnArea());
    EXPECT_EQ(*bitmap.drawnArea(), c.expected) << c.set.size() << " pixels";
    EXPECT_EQ(Bitmap::drawnAreaOf(bitmap.surface()), c.expected) << c.set.size() << " pixels";
  }
}

// A dimming cover (one pixel stretched over the stage, faded) goes down as a solid colour with
// its alpha folded in, exactly as Cairo paints it.
TEST(RendererTest, AFadedStretchedPixelHasCairosPixels) {
  // The third colour is itself translucent, so its own alpha and the node's have to be combined.
  for (const std::uint32_t colour : {0xFF000000u, 0xFF1E2C31u, 0x80FFFFFFu, 0xFFC08040u}) {
    for (const double alpha : {0.25, 0.5, 0.3, 0.95, 0.998, 0.002}) {
      Scene s;
      s.add(solid("under", 100, 100, 0xFF5090D0));
      auto cover = s.add(solid("cover", 1, 1, colour), 10, 10);
      cover->setScaleX(60);
      cover->setScaleY(40);
      // Without smoothing the stretched pixel keeps hard edges and covers exactly x 10..70 and y
      // 10..50, the rectangle the reference clips to.
      cover->setSmoothing(false);
      cover->setAlpha(alpha);
      const Surface& frame = s.render();

      Surface expected = Surface::filled(100, 100, 0xFF5090D0);
      Surface pixel = Surface::filled(1, 1, colour);
      cairo_t* cr = cairo_create(expected.cairo());
      cairo_rectangle(cr, 10, 10, 60, 40);
      cairo_clip(cr);
      cairo_set_source_surface(cr, pixel.cairo(), 0, 0);
      // Repeating the one-pixel source fills the whole clip with its colour. Without this Cairo
      // would paint a single pixel at most.
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
      cairo_paint_with_alpha(cr, alpha);
      cairo_destroy(cr);
      expected.flush();

      const int differing = differingPixels(frame, expected);
      EXPECT_EQ(differing, 0) << std::hex << colour << " at alpha " << alpha;
    }
  }
}

TEST(RendererTest, ClipRectCutsTheSubtree) {
  Scene s;
  auto holder = s.add(box("holder"), 10, 10);
  // The clip is in the holder's own units. Placed at (10, 10) it ends before 20 on the stage, so
  // 19 is the last red pixel, although the child would reach 29.
  holder->setClipRect(Rect{0, 0, 10, 10});
  holder->addChild(solid("red", 20, 20));
  const Surface& frame = s.render();
  EXPECT_EQ(frame.getPixel(15, 15), kRed);
  EXPECT_EQ(frame.getPixel(19, 19), kRed);
  EXPECT_EQ(frame.getPixel(20, 20), kBlack);
  EXPECT_EQ(frame.getPixel(25, 15), kBlack);
}

TEST(RendererTest, EllipseClipCutsTheCornersButKeepsTheRound) {
  Scene s;
  auto holder = s.add(box("holder"), 10, 10);
  holder->setScale(2);  // the clip follows the node's transform
  holder->setClipRect(Rect{0, 0, 20, 20});
  holder->setClipShape(ClipShape::Ellipse);
  // At scale 2 the child reaches far beyond the clip, so the edges seen below are the clip's own:
  // a circle of radius 20 around (30, 30). The point (30, 12) is about 18 from the centre and
  // stays, while (12, 12) is about 25 away and is cut.
  holder->addChild(solid("red", 30, 30));
  const Surface& frame = s.render();
  EXPECT_EQ(frame.getPixel(30, 30), kRed);    // centre
  EXPECT_EQ(frame.getPixel(30, 12), kRed);    // just inside the top of the circle
  EXPECT_EQ(frame.getPixel(12, 12), kBlack);  // a corner of the rectangle
  EXPECT_EQ(frame.getPixel(48, 48), kBlack);
  EXPECT_EQ(frame.getPixel(55, 30), kBlack);  // outside the rectangle
  // Hits keep to the rectangle.
  EXPECT_TRUE(holder->hitTestPoint({12, 12}));
}

TEST(RendererTest, TurnedClipCutsAlongItsEdges) {
  Scene s;
  auto holder = s.add(box("holder"), 50, 10);
  holder->setRotation(90);
  holder->setClipRect(Rect{0, 0, 40, 20});  // covers x 30..50, y 10..50 on the stage
  auto art = solid("red", 80, 80);
  // The picture overhangs the clip on all sides, so both black points below would be red if the
  // turned clip did not cut there.
  art->setPosition(-20, -20);
  holder->addChild(art);
  const Surface& frame = s.render();
  EXPECT_EQ(frame.getPixel(40, 30), kRed);
  EXPECT_EQ(frame.getPixel(25, 30), kBlack);
  EXPECT_EQ(frame.getPixel(40, 55), kBlack);
}

TEST(RendererTest, TintReplacesTheColourAndKeepsTheAlpha) {
  struct Case {
    std::uint32_t pixel;
    Tint tint;
    std::uint32_t expected;
  };
  // A tint mixes the colour and leaves the alpha alone. For the green tint at 0.25, red keeps 255
  // * 0.75 = 191 (0xBF), green gains 255 * 0.25 = 64 (0x40), and the alpha stays 0x80.
  const Case cases[] = {
      {kRed, {0x0000FF, 1}, kBlue},        {0x80FF0000, {0x0000FF, 1}, 0x800000FF},
      {kRed, {0x0000FF, 0.5}, 0xFF800080}, {0x80FF0000, {0x00FF00, 0.25}, 0x80BF4000},
      {kRed, {0x0000FF, 0}, kRed},
  };
  for (const Case& c : cases) {
    auto art = solid("art", 4, 4, c.pixel);
    art->setTint(c.tint);
    Surface target(4, 4);
    // Drawing onto a transparent target keeps the node's alpha readable, which an opaque stage
    // background would hide.
    Renderer().renderNode(*art, target, Matrix{});
    EXPECT_TRUE(near(target.getPixel(1, 1), c.expected, 2)) << "amount " << c.tint.amount;
  }
}

TEST(RendererTest, TintCoversTheWholeSubtreeWithAlpha) {
  Scene s;
  auto group = s.add(box("group"));
  group->addChild(solid("red", 10, 10, kRed));
  group->addChild(solid("green", 10, 10, 0x8000FF00))->setX(20);
  // At amount 1 both children turn white but keep their own alpha. With the group's 0.5 over
  // black, the opaque one gives 0x80 and the half-transparent one 0x40. The gap between them stays
  // black, so the tint must not fill transparent pixels.
  group->setTint(Tint{0xFFFFFF, 1});
  group->setAlpha(0.5);
  const Surface& frame = s.render();
  EXPECT_TRUE(near(frame.getPixel(5, 5), 0xFF808080));
  EXPECT_TRUE(near(frame.getPixel(25, 5), 0xFF404040));
  EXPECT_EQ(frame.getPixel(15, 5), kBlack);
}

TEST(RendererTest, ScaledBitmap) {
  struct Case {
    bool smoothing;
  };
  // Ten pixels at scale 3 cover 10 to 39. Smoothing may soften the rim, so the exact edge pixels
  // are checked only without it.
  for (const Case& c : {Case{false}, Case{true}}) {
    Scene s;
    auto art = s.add(solid("red", 10, 10), 10, 10);
    art->setScale(3);
    art->setSmoothing(c.smoothing);
    const Surface& frame = s.render();
    EXPECT_EQ(frame.getPixel(12, 12), kRed);
    EXPECT_EQ(frame.getPixel(27, 27), kRed);
    EXPECT_TRUE(near(frame.getPixel(41, 20), kBlack, 2));  // bilinear may bleed a trace
    EXPECT_TRUE(near(frame.getPixel(20, 41), kBlack, 2));
    if (!c.smoothing) {
      EXPECT_EQ(frame.getPixel(10, 10), kRed);
      EXPECT_EQ(frame.getPixel(39, 39), kRed);
    }
  }
}

TEST(RendererTest, NearestFilteringWhenSmoothingIsOff) {
  // Two columns, red and blue, stretched: without smoothing no purple appears.
  Surface two(2, 1);
  two.setPixel(0, 0, kRed);
  two.setPixel(1, 0, kBlue);
  for (bool smoothing : {false, true}) {
    Scene s;
    // Each pass gets its own copy, because the source surface is needed again for the second one.
    auto art = s.add(std::make_shared<Bitmap>(two.clone()));
    art->setScaleX(40);
    art->setScaleY(10);
    art->setSmoothing(smoothing);
    const Rgba middle = channels(s.render().getPixel(40, 5));
    // Each column is 40 wide, so x = 40 is the first pixel past the seam. Nearest filtering gives
    // pure blue there, while smoothing mixes red and blue about evenly.
    const bool mixed = middle.r > 20 && middle.b > 20;
    EXPECT_EQ(mixed, smoothing);
  }
}

TEST(RendererTest, TurnedBitmapIsClockwise) {
  Scene s;
  Surface halves(20, 10);
  halves.fillRect(Rect{0, 0, 10, 10}, kRed);
  halves.fillRect(Rect{10, 0, 10, 10}, kGreen);
  auto art = s.add(std::make_shared<Bitmap>(std::move(halves)), 50, 10);
  // Turned the other way, the picture would run up from y 10 and lie to the right of x 50.
  art->setRotation(90);
  // Local x runs down the stage, local y runs left: x 40..50, y 10..30.
  const Surface& frame = s.render();
  EXPECT_EQ(frame.getPixel(45, 15), kRed);
  EXPECT_EQ(frame.getPixel(45, 25), kGreen);
  EXPECT_EQ(frame.getPixel(55, 20), kBlack);
  EXPECT_EQ(frame.getPixel(35, 20), kBlack);
  EXPECT_EQ(frame.getPixel(45, 35), kBlack);
}

TEST(RendererTest, UnscaledBitmapsSnapToWholePixels) {
  struct Case {
    double x;
    bool opaque;
    int first;  // first covered column
  };
  // Positions round to the nearest whole pixel, so 10.4 starts at column 10, 10.6 at 11 and -0.4
  // at 0. The full ten columns must then be pure red, with no blended column at either end,
  // whether or not the bitmap is marked opaque.
  const Case cases[] = {{10.4, false, 10}, {10.6, false, 11}, {10.4, true, 10}, {-0.4, true, 0}};
  for (const Case& c : cases) {
    Scene s;
    auto art = s.add(solid("red", 10, 10), c.x, 0);
    art->setOpaque(c.opaque);
    const Surface& frame = s.render();
    EXPECT_EQ(frame.getPixel(c.first, 5), kRed) << c.x;
    EXPECT_EQ(frame.getPixel(c.first + 9, 5), kRed) << c.x;
    EXPECT_EQ(frame.getPixel(c.first + 10, 5), kBlack) << c.x;
    // With the first column at 0 there is no pixel to its left to look at.
    if (c.first > 0) {
      EXPECT_EQ(frame.getPixel(c.first - 1, 5), kBlack) << c.x;
    }
  }
}

TEST(RendererTest, OpaqueBitmapsBlendUnderGroupsAndClips) {
  Scene s;
  auto group = s.add(box("group"));
  auto back = solid("back", 20, 20, kRed);
  // The opaque mark describes the bitmap's pixels alone. A fade or a clip above it must still
  // apply: blue hides red inside the group, and the result is then halved to 0x000080, or to
  // 0x800000 where only red lies.
  back->setOpaque(true);
  auto front = solid("front", 10, 10, kBlue);
  front->setOpaque(true);
  group->addChild(back);
  group->addChild(front);
  group->setAlpha(0.5);
  auto turned = s.add(box("turned"), 70, 50);
  turned->setRotation(45);
  turned->setClipRect(Rect{0, 0, 20, 20});
  auto inside = solid("inside", 40, 40, kGreen);
  inside->setOpaque(true);
  // The picture extends past the clip on all sides. Turned by 45 degrees the clip is a diamond
  // with its top corner at (70, 50), so (70, 60) is inside, while (60, 52) is on the picture but
  // outside the clip.
  inside->setPosition(-10, -10);
  turned->addChild(inside);
  const Surface& frame = s.render();
  EXPECT_TRUE(near(frame.getPixel(5, 5), 0xFF000080));
  EXPECT_TRUE(near(frame.getPixel(15, 15), 0xFF800000));
  EXPECT_EQ(frame.getPixel(70, 60), kGreen);  // inside the turned clip
  EXPECT_EQ(frame.getPixel(60, 52), kBlack);  // outside it, but under the picture
}

TEST(RendererTest, HiddenNodesAreNotDrawn) {
  Scene s;
  auto art = s.add(solid("red", 20, 20));
  art->setVisible(false);
  auto ghost = s.add(solid("ghost", 20, 20), 30, 0);
  ghost->setAlpha(0);
  auto leaf = std::make_shared<CountingLeaf>(10, kRed);
  auto hiddenBox = s.add(box("hidden"), 60, 0);
  hiddenBox->addChild(leaf);
  hiddenBox->setVisible(false);
  const Surface& frame = s.render();
  EXPECT_EQ(frame.getPixel(5, 5), kBlack);
  EXPECT_EQ(frame.getPixel(35, 5), kBlack);
  EXPECT_EQ(frame.getPixel(65, 5), kBlack);
  // A leaf below a hidden parent is not even asked for its content, so hiding a branch saves the
  // work of rasterising it.
  EXPECT_EQ(leaf->calls, 0);
}

TEST(RendererTest, LeavesAreAskedForTheirDevicePixelScale) {
  Scene s;
  auto holder = s.add(box("holder"), 10, 10);
  holder->setScale(2);
  auto leaf = std::make_shared<CountingLeaf>(10, kRed);
  holder->addChild(leaf);
  leaf->setScaleX(1.5);
  const Surface& frame = s.render();
  // The scales multiply down the tree to 2 * 1.5 = 3 across and 2 down, and the leaf is asked for
  // the larger. Its picture is still laid into its bounds, so it covers x 10..40 but y only
  // 10..30.
  EXPECT_DOUBLE_EQ(leaf->lastScale, 3);
  EXPECT_EQ(frame.getPixel(10, 10), kRed);
  EXPECT_EQ(frame.getPixel(39, 29), kRed);
  EXPECT_EQ(frame.getPixel(40, 20), kBlack);
  EXPECT_EQ(frame.getPixel(20, 30), kBlack);
}

TEST(RendererTest, CacheAsBitmapReusesUntilTheSubtreeChanges) {
  Scene s;
  auto cached = s.add(box("cached"), 10, 10);
  auto mid = box("mid");
  cached->addChild(mid);
  auto leaf = std::make_shared<CountingLeaf>(10, kRed);
  mid->addChild(leaf);
  auto other = std::make_shared<CountingLeaf>(10, kGreen);
  cached->addChild(other);
  other->setX(20);
  cached->setCacheAsBitmap(true);

  s.render();
  s.render();
  // The second frame must be served from the cache, or the leaf would have been called twice.
  EXPECT_EQ(leaf->calls, 1);
  EXPECT_EQ(s.render().getPixel(15, 15), kRed);

  // Moving, fading or tinting the cached node itself keeps its cache.
  cached->setPosition(40, 40);
  cached->setAlpha(0.5);
  const Surface& moved = s.render();
  // The fade is applied when the cached picture is put down and is not drawn into it, so the old
  // cache still serves at the new place.
  EXPECT_EQ(leaf->calls, 1);
  EXPECT_TRUE(near(moved.getPixel(45, 45), 0xFF800000));
  EXPECT_EQ(moved.getPixel(15, 15), kBlack);
  cached->setAlpha(1);
  cached->setTint(Tint{0x0000FF, 1});
  // The cache holds red, so blue here shows that the tint too is applied on the way out.
  EXPECT_EQ(s.render().getPixel(45, 45), kBlue);
  cached->setTint(std::nullopt);
  EXPECT_EQ(leaf->calls, 1);

  // Every change below re-renders it, each time (the change marks re-arm).
  auto drawn = [&] { return leaf->calls + other->calls; };
  struct Step {
    const char* what;
    std::function<void()> change;
    int x, y;
    std::uint32_t colour;
  };
  // The steps build on one another and must keep this order: the child removed at index 1 is the
  // one added just before, and the clip comes last because it hides the spots the others look at.
  // Points are on the stage, with the cached node at (40, 40).
  const Step steps[] = {
      {"leaf moves", [&] { leaf->setX(5); }, 50, 45, kRed},
      {"leaf moves again", [&] { leaf->setX(0); }, 49, 45, kRed},
      {"mid hides", [&] { mid->setVisible(false); }, 45, 45, kBlack},
      {"mid shows", [&] { mid->setVisible(true); }, 45, 45, kRed},
      {"leaf redraws", [&] { leaf->invalidate(); }, 45, 45, kRed},
      {"child added", [&] { mid->addChild(solid("blue", 5, 5, kBlue)); }, 41, 41, kBlue},
      {"child removed", [&] { mid->removeChildAt(1); }, 41, 41, kRed},
      {"clip set",
       [&] {
         cached->setClipRect(Rect{0, 0, 5, 5});
       },
       46, 46, kBlack},
  };
  for (const Step& step : steps) {
    // Both leaves are counted together because a hidden mid keeps its leaf from being called, and
    // then only the other leaf shows that the cache was rebuilt.
    const int before = drawn();
    step.change();
    const Surface& frame = s.render();
    EXPECT_GT(drawn(), before) << step.what;
    EXPECT_EQ(frame.getPixel(step.x, step.y), step.colour) << step.what;
    // A rebuild must also clear the change marks, so a second frame without changes may not call
    // either leaf again.
    const int after = drawn();
    s.render();
    EXPECT_EQ(drawn(), after) << step.what << " (second frame)";
  }
  // Scaling the cached node re-renders it at the new device scale.
  int calls = leaf->calls;
  // Unlike a move or a fade, a new scale changes how many pixels the leaf needs, so the picture
  // cached at scale 1 no longer serves.
  cached->setScale(2);
  s.render();
  EXPECT_EQ(leaf->calls, calls + 1);
  EXPECT_DOUBLE_EQ(leaf->lastScale, 2);
  // Turning the cache off draws the subtree directly (and then not again while nothing
  // changes); turning it back on makes the cache afresh.
  cached->setCacheAsBitmap(false);
  s.render();
  s.render();
  // One call is from the scaling and one from the first frame without the cache.
  EXPECT_EQ(leaf->calls, calls + 2);
  cached->setCacheAsBitmap(true);
  s.render();
  EXPECT_EQ(leaf->calls, calls + 3);
}

TEST(RendererTest, NestedCachesRebuildOnlyWhatChanged) {
  Scene s;
  auto outer = s.add(box("outer"));
  auto inner = box("inner");
  outer->addChild(inner);
  auto deep = std::make_shared<CountingLeaf>(10, kRed);
  inner->addChild(deep);
  auto side = std::make_shared<CountingLeaf>(10, kGreen);
  outer->addChild(side);
  side->setX(20);
  outer->setCacheAsBitmap(true);
  inner->setCacheAsBitmap(true);
  s.render();
  // Only the outer cache holds this leaf, so the deep one keeps its count of 1 while this one goes
  // to 2.
  side->setY(5);  // outer rebuilds, inner's cache is reused inside it
  const Surface& frame = s.render();
  EXPECT_EQ(deep->calls, 1);
  EXPECT_EQ(side->calls, 2);
  EXPECT_EQ(frame.getPixel(5, 5), kRed);
  EXPECT_EQ(frame.getPixel(25, 10), kGreen);
  // The change has to climb through the inner cache to the outer one. Rebuilding the outer one
  // draws the side leaf again as well, although it did not change, hence its count of 3.
  deep->invalidate();  // both rebuild
  EXPECT_EQ(s.render().getPixel(5, 5), kRed);
  EXPECT_EQ(deep->calls, 2);
  EXPECT_EQ(side->calls, 3);
}

TEST(RendererTest, RenderNodeUsesTheGivenMatrix) {
  auto holder = box("holder");
  holder->setPosition(100, 100);  // ignored: the matrix replaces it
  holder->addChild(solid("red", 10, 10));
  holder->addChild(solid("half", 10, 10, 0x800000FF))->setX(10);
  Surface target(40, 40);
  Renderer renderer;
  // The scaling applies first and the shift second, so the 10-unit red square covers 5 to 24 on
  // the target. That puts (24, 24) inside and (10, 26) below it.
  renderer.renderNode(*holder, target, Matrix::translation(5, 5) * Matrix::scaling(2, 2), false);
  EXPECT_EQ(target.getPixel(5, 5), kRed);
  EXPECT_EQ(target.getPixel(24, 24), kRed);
  EXPECT_TRUE(near(target.getPixel(30, 10), 0x800000FF));
  EXPECT_EQ(target.getPixel(4, 4), 0u);
  EXPECT_EQ(target.getPixel(10, 26), 0u);
  // On top of what the target holds, with the node's own alpha.
  Surface filled = Surface::filled(10, 10, kGreen);
  auto art = solid("red", 10, 10);
  art->setAlpha(0.5);
  // The matrix replaces a node's position but not its alpha. The target is not cleared first: half
  // of the red gives 0x80, and the green already there keeps 0x7F.
  renderer.renderNode(*art, filled, Matrix{});
  EXPECT_TRUE(near(filled.getPixel(3, 3), 0xFF807F00));
}

}  // namespace
}  // namespace pimora::platform
