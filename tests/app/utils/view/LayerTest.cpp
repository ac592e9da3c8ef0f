/*
 * Exercises a paintable picture region: its background, the mask that limits painting, the working
 * surface that takes the glitter, and the blinks on top. Points come in as stage coordinates and
 * are converted to layer pixels; the mask then decides what remains, and the fill percentage
 * compares painted pixels with mask pixels. Further tests cover the drawn area used for redrawing,
 * the pulsing light on a selected region, and disposal. The tests share the board fixture's
 * context, stage and scheduler, and most layers are cut from one test picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "app/support/BoardTestSupport.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/view/Layer.h"

namespace pimora {
namespace {

using platform::Point;
using platform::Surface;

constexpr std::uint32_t kRed = 0xFFFF0000;

// Colours are ARGB with alpha in the top byte, so the shift leaves 0 to 255.
std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

// Content children of tests/fixtures/pictures/squares.svg.
constexpr int kPreview = 0;
// An element without children: it is drawn directly into the working surface and has no background
// to fill.
constexpr int kPlain = 1;
// Covers the pixels 0 to 99 both ways, so on a layer of 100 x 100 the mask holds 10000 points.
constexpr int kSquare = 2;
// Two bars with a gap between them: at row 200 the gap takes the columns 160 to 239. The mask
// tests rely on these columns.
constexpr int kBars = 3;

class LayerTest : public testing::BoardTest {
 protected:
  LayerTest() { open(); }

  /// A layer of the given size made from child `index` of the squares picture at scale 1,
  /// added to the stage at `offset`.
  std::shared_ptr<Layer> shapeLayer(int index, unsigned width, unsigned height,
                                    Point offset = {0, 0}) {
    auto layer = std::make_shared<Layer>(context(), width, height);
    stage().addChild(layer);
    layer->addShape(testing::pictureContent("squares").childAt(index), 1, offset);
    return layer;
  }
};

TEST_F(LayerTest, ShapeWithChildrenMakesBackgroundMaskAndEmptyWorkingSurface) {
  const auto layer = shapeLayer(kBars, 400, 400, {40, 100});
  EXPECT_EQ(layer->x(), 40);
  EXPECT_EQ(layer->y(), 100);
  ASSERT_TRUE(layer->bkgnBmp());
  ASSERT_TRUE(layer->maskBmd());
  EXPECT_EQ(layer->getChildAt(0), layer->bkgnBmp());
  EXPECT_EQ(layer->getChildAt(1), layer->workingBmp());
  // The background is the first child only: the bars, not the black square drawn after them.
  EXPECT_EQ(layer->bkgnBmp()->surface().getPixel(5, 5), 0xFFF9D648u);
  EXPECT_EQ(layer->bkgnBmp()->surface().getPixel(200, 200), 0u);
  // The working surface starts out transparent; only later painting puts pixels there.
  EXPECT_EQ(platform::countSetPixels(*layer->bitmapData()), 0u);
  // The mask is the background widened by a soft ring on the inner edges of the gap.
  const Surface& mask = *layer->maskBmd();
  // Column 159 is the last one of the left bar and 240 the first of the right one. The ring
  // reaches in from both, partly opaque at 160 and 239, and is gone by column 163.
  EXPECT_EQ(alphaOf(mask.getPixel(159, 200)), 255u);
  EXPECT_GT(alphaOf(mask.getPixel(160, 200)), 0u);
  EXPECT_LT(alphaOf(mask.getPixel(160, 200)), 255u);
  EXPECT_EQ(alphaOf(mask.getPixel(163, 200)), 0u);
  EXPECT_EQ(alphaOf(mask.getPixel(200, 200)), 0u);
  EXPECT_GT(alphaOf(mask.getPixel(239, 200)), 0u);
  EXPECT_EQ(alphaOf(mask.getPixel(240, 200)), 255u);
}

TEST_F(LayerTest, ShapeWithoutChildrenIsDrawnIntoTheWorkingSurfaceWithAnEmptyMask) {
  const auto layer = shapeLayer(kPlain, 60, 40, {500, 40});
  EXPECT_FALSE(layer->bkgnBmp());
  ASSERT_TRUE(layer->maskBmd());
  EXPECT_EQ(platform::countSetPixels(*layer->maskBmd()), 0u);
  EXPECT_EQ(layer->bitmapData()->getPixel(0, 0), 0xFF336699u);
  EXPECT_EQ(layer->bitmapData()->getPixel(59, 39), 0xFF336699u);
  // Nothing can be painted on it, and its empty mask reports 0 % rather than dividing by 0.
  layer->setSelected(true);
  // Stage (510, 50) is layer (10, 10), so the stamp would cover the columns and rows 10 to 15. The
  // pixel checked at (12, 12) lies inside it and must keep the shape's colour.
  layer->draw(Surface::filled(6, 6, kRed), {510, 50});
  EXPECT_EQ(layer->bitmapData()->getPixel(12, 12), 0xFF336699u);
  EXPECT_EQ(layer->getFilledPointsByPercent(true), 0);
}

TEST_F(LayerTest, HalfAParticleOverTheMaskEdgeKeepsOnlyTheCoveredHalfAndTheRingFadesIt) {
  const auto layer = shapeLayer(kBars, 400, 400);
  // Columns 157..162: three inside the left bar, then the ring, then the gap.
  layer->draw(Surface::filled(6, 6, kRed), {157, 200});
  const Surface& working = *layer->bitmapData();
  const Surface& mask = *layer->maskBmd();
  for (int y = 200; y < 206; ++y) {
    for (int x = 157; x < 160; ++x) EXPECT_EQ(working.getPixel(x, y), kRed) << x << "," << y;
    const std::uint32_t ring = alphaOf(working.getPixel(160, y));
    EXPECT_GT(ring, 0u);
    EXPECT_LT(ring, 255u);
    // An opaque particle takes over the mask's alpha; the tolerance of 1 allows for rounding in
    // the blend.
    EXPECT_NEAR(static_cast<int>(ring), static_cast<int>(alphaOf(mask.getPixel(160, y))), 1);
    EXPECT_LE(alphaOf(working.getPixel(161, y)), ring);
    EXPECT_EQ(working.getPixel(162, y), 0u);
  }
  // The stamp covers the rows 200 to 205, so the rows just above and below it must stay clear.
  EXPECT_EQ(working.getPixel(157, 199), 0u);
  EXPECT_EQ(working.getPixel(157, 206), 0u);
}

TEST_F(LayerTest, WithoutMaskCheckAParticleIsDrawnWholeWhereverItLands) {
  const auto layer = shapeLayer(kBars, 400, 400);
  layer->checkMask = false;
  // The stamp lies wholly in the gap, where the mask would remove all of it. With the check off
  // all 6 x 6 = 36 pixels remain.
  layer->draw(Surface::filled(6, 6, kRed), {197, 300});
  EXPECT_EQ(platform::countSetPixels(*layer->bitmapData()), 36u);
  EXPECT_EQ(layer->bitmapData()->getPixel(197, 300), kRed);
  EXPECT_EQ(layer->bitmapData()->getPixel(202, 305), kRed);
}

/// True when every pixel of the bitmap outside its drawn area is transparent.
::testing::AssertionResult inkInsideDrawnArea(const platform::Bitmap& bitmap) {
  const auto& area = bitmap.drawnArea();
  // A bitmap that tracks no area fails here instead of passing unchecked. An area that is present
  // but empty is valid and demands a fully transparent surface.
  if (!area) return ::testing::AssertionFailure() << "no drawn area";
  const Surface& working = bitmap.surface();
  // The loop reads rows straight from memory, so the surface is flushed before the first `row()`
  // call.
  working.flush();
  for (int y = 0; y < working.height(); ++y) {
    for (int x = 0; x < working.width(); ++x) {
      // `right()` and `bottom()` are exclusive: an area at 157 that is 6 wide ends with column
      // 162.
      const bool inside = x >= area->x && x < area->right() && y >= area->y && y < area->bottom();
      if (!inside && working.row(y)[x] != 0) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " outside the area";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(LayerTest, TheBackgroundKnowsTheAreaItsRegionIsDrawnIn) {
  using platform::PixelRect;
  // The square fills a corner of its layer; the bars fill theirs from edge to edge but for
  // the gap, which lies inside.
  const struct {
    int index;
    PixelRect area;
  } cases[] = {{kSquare, PixelRect{0, 0, 100, 100}}, {kBars, PixelRect{0, 0, 400, 400}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The layer is larger than either shape, so an area simply copied from the layer's size would
    // not match.
    const auto layer = shapeLayer(c.index, 450, 420, {40, 100});
    ASSERT_TRUE(layer->bkgnBmp());
    ASSERT_TRUE(layer->bkgnBmp()->drawnArea());
    EXPECT_EQ(*layer->bkgnBmp()->drawnArea(), c.area);
    EXPECT_TRUE(inkInsideDrawnArea(*layer->bkgnBmp()));
    // Drawn ahead (as a worker thread does), the raster carries the same area.
    const LayerRaster raster =
        Layer::rasterise(testing::pictureContent("squares").childAt(c.index), 450, 420, 1);
    ASSERT_TRUE(raster.backgroundArea);
    EXPECT_EQ(*raster.backgroundArea, c.area);
  }
}

TEST_F(LayerTest, TheWorkingSurfaceKeepsTheAreaGlitterWasDrawnIn) {
  using platform::PixelRect;
  const auto layer = shapeLayer(kBars, 400, 400);
  // A reference, so the checks below follow the area as it changes. After `setBitmapData` the area
  // is fetched from `workingBmp()` again and this reference is no longer used.
  const auto& area = layer->workingBmp()->drawnArea();
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->empty());
  // Glitter through the mask, whole, and over the edges: the area holds every stamp.
  layer->draw(Surface::filled(6, 6, kRed), {157, 200});
  // The area takes the stamp's full bounds, although the mask left its last column transparent. It
  // may be larger than the ink but never smaller.
  EXPECT_EQ(*area, (PixelRect{157, 200, 6, 6}));
  layer->checkMask = false;
  layer->draw(Surface::filled(6, 6, kRed), {197, 300});
  layer->draw(Surface::filled(6, 6, kRed), {397, 397});
  layer->draw(Surface::filled(6, 6, kRed), {-1e12, 1e12});
  // The stamp at 397 is cut to the columns and rows 397 to 399. Together the area runs from 157 to
  // 400 across and from 200 to 400 down, so 243 x 200; the far-off stamp adds nothing.
  EXPECT_EQ(*area, (PixelRect{157, 200, 243, 200}));
  EXPECT_TRUE(inkInsideDrawnArea(*layer->workingBmp()));
  // Written pixels widen it; written transparent ones do not.
  const std::uint32_t block[4] = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  layer->writePixels(20, 30, 2, 2, block, 2);
  // The block at (20, 30) pulls the upper left corner out while the far edges stay at 400, which
  // gives 380 x 370.
  EXPECT_EQ(*area, (PixelRect{20, 30, 380, 370}));
  // With a null pixel pointer the 5 x 5 block is written as transparent, so the area need not
  // grow.
  layer->writePixels(0, 0, 5, 5, nullptr, 0);
  EXPECT_EQ(*area, (PixelRect{20, 30, 380, 370}));
  EXPECT_TRUE(inkInsideDrawnArea(*layer->workingBmp()));
  // Reading keeps it; clearing empties it; lending the surface for writing or replacing it
  // makes it the whole surface.
  EXPECT_TRUE(std::as_const(*layer).bitmapData());
  EXPECT_EQ(*area, (PixelRect{20, 30, 380, 370}));
  layer->clearWorkingBmp();
  EXPECT_TRUE(area->empty());
  // Called only for its side effect. This overload lends the surface for writing, and the layer
  // cannot know what the caller will change, so it has to assume the whole surface.
  layer->bitmapData();
  EXPECT_EQ(*area, (PixelRect{0, 0, 400, 400}));
  // A replacing surface's area is found from its pixels.
  layer->setBitmapData(Surface::filled(50, 40, kRed));
  EXPECT_EQ(*layer->workingBmp()->drawnArea(), (PixelRect{0, 0, 50, 40}));
  Surface sparse(50, 40);
  // Alpha 1 with no colour still counts as drawn. The two pixels span the columns 7 to 44 and the
  // rows 2 to 30, hence 38 x 29.
  sparse.setPixel(7, 30, 0x01000000);
  sparse.setPixel(44, 2, kRed);
  layer->setBitmapData(std::move(sparse));
  EXPECT_EQ(*layer->workingBmp()->drawnArea(), (PixelRect{7, 2, 38, 29}));
  layer->setBitmapData(Surface(50, 40));
  EXPECT_TRUE(layer->workingBmp()->drawnArea()->empty());
}

TEST_F(LayerTest, AnElementWithoutChildrenIsDrawnWholeAndShowsOnTheStage) {
  const auto layer = shapeLayer(kPlain, 60, 40, {20, 30});
  EXPECT_EQ(*layer->workingBmp()->drawnArea(), (platform::PixelRect{0, 0, 60, 40}));
  platform::Renderer renderer;
  const Surface& frame = renderer.renderStage(stage());
  EXPECT_EQ(frame.getPixel(20, 30), 0xFF336699u);
  // The last pixel of the element: 20 + 60 - 1 = 79 and 30 + 40 - 1 = 69.
  EXPECT_EQ(frame.getPixel(79, 69), 0xFF336699u);
}

TEST_F(LayerTest, AParticleRedrawsOnlyItsOwnPixelsOfTheStage) {
  const auto layer = shapeLayer(kBars, 400, 400);
  layer->checkMask = false;
  platform::Renderer renderer;
  // The first pass draws the whole stage; only after it can the next pass be limited to what
  // changed.
  renderer.renderStage(stage());
  layer->draw(Surface::filled(6, 6, kRed), {197, 300});
  const Surface& frame = renderer.renderStage(stage());
  // The particle's 6 x 6 pixels and the renderer's margin of 2 around them.
  ASSERT_EQ(renderer.damage().size(), 1u);
  EXPECT_EQ(renderer.damage()[0], (platform::PixelRect{195, 298, 10, 10}));
  EXPECT_EQ(frame.getPixel(197, 300), kRed);
  EXPECT_EQ(frame.getPixel(202, 305), kRed);
}

TEST_F(LayerTest, GlitterOverTheSurfaceEdgesIsCutOff) {
  const auto layer = shapeLayer(kSquare, 100, 100, {400, 400});
  layer->draw(Surface::filled(6, 6, kRed), {397, 397});  // 3 x 3 of it lies on the layer
  layer->draw(Surface::filled(6, 6, kRed), {498, 450});  // 2 x 6
  layer->draw(Surface::filled(6, 6, kRed), {600, 600});  // nothing
  // Neither this point nor the NaN below fits an `int`, and converting such a double is undefined
  // in C++. They have to be dropped before the conversion.
  layer->draw(Surface::filled(6, 6, kRed), {-1e12, 1e12});
  layer->draw(Surface::filled(6, 6, kRed), {std::nan(""), 10});
  EXPECT_EQ(platform::countSetPixels(*layer->bitmapData()), 9u + 12u);
  EXPECT_EQ(layer->bitmapData()->getPixel(0, 0), kRed);
  // The second stamp starts at layer (98, 50), so only its columns 98 and 99 remain. This is its
  // last visible pixel.
  EXPECT_EQ(layer->bitmapData()->getPixel(99, 55), kRed);
}

struct RoundingCase {
  double x;
  int expectedColumn;  // -1: the pixel lands left of the layer
};

class LayerRoundingTest : public LayerTest, public ::testing::WithParamInterface<RoundingCase> {};

// The rule matches floor(x + 0.5): 10.5 goes to 11, -0.5 to 0 and -0.6 to -1. `std::round` would
// differ at -0.5, since it rounds halves away from zero and would lose the pixel.
TEST_P(LayerRoundingTest, AFractionalPointIsRoundedToTheNearestPixelHalvesUpwards) {
  const RoundingCase c = GetParam();
  auto layer = std::make_shared<Layer>(context(), 20, 1);
  stage().addChild(layer);
  // With `false` the made mask lets the whole layer be painted; with `true`, as in the empty-mask
  // test, it has no points at all.
  layer->addManualyMask(false);
  layer->draw(Surface::filled(1, 1, kRed), {c.x, 0.3});
  const Surface& working = *layer->bitmapData();
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(working.getPixel(x, 0), x == c.expectedColumn ? kRed : 0u) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Points, LayerRoundingTest,
                         ::testing::Values(RoundingCase{10.0, 10}, RoundingCase{10.4, 10},
                                           RoundingCase{10.5, 11}, RoundingCase{10.6, 11},
                                           RoundingCase{-0.4, 0}, RoundingCase{-0.5, 0},
                                           RoundingCase{-0.6, -1}, RoundingCase{19.49, 19}));

TEST_F(LayerTest, PointsAreConvertedThroughZoomPanAndOffset) {
  auto view = std::make_shared<platform::Container>();
  view->setScale(2);
  view->setPosition(-100, -50);
  stage().addChild(view);
  auto layer = std::make_shared<Layer>(context(), 100, 100);
  view->addChild(layer);
  layer->setPosition(30, 40);
  layer->addManualyMask(false);
  // Stage (20, 70) -> view (60, 60) -> layer (30, 20).
  layer->draw(Surface::filled(1, 1, kRed), {20, 70});
  EXPECT_EQ(layer->bitmapData()->getPixel(30, 20), kRed);
  EXPECT_EQ(platform::countSetPixels(*layer->bitmapData()), 1u);
}

TEST_F(LayerTest, CountsStayUntilForced) {
  const auto layer = shapeLayer(kSquare, 100, 100);
  EXPECT_EQ(layer->maskPointsLength(), 0u);  // not counted before the first selection
  layer->setSelected(true);
  EXPECT_EQ(layer->maskPointsLength(), 10000u);
  // Nothing counted yet: every unforced request counts again.
  EXPECT_EQ(layer->getFilledPointsByPercent(), 0);
  layer->draw(Surface::filled(10, 10, kRed), {10, 10});
  // The stored count was still 0, so this unforced call counts afresh: 100 of 10000 points is 1 %.
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(), 1.0);
  // Something counted: unforced requests answer from the stored count.
  layer->draw(Surface::filled(10, 10, kRed), {50, 50});
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(), 1.0);
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(true), 2.0);
  EXPECT_EQ(layer->filledPoints(), 200u);
  layer->draw(Surface::filled(100, 100, kRed), {0, 0});
  // The square is full by now, yet the stored 2 % is returned. Callers that need the current value
  // have to pass `true`.
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(), 2.0);
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(true), 100.0);
}

TEST_F(LayerTest, AnEmptyMaskReportsZeroPercent) {
  auto layer = std::make_shared<Layer>(context(), 50, 50);
  stage().addChild(layer);
  layer->addManualyMask(true);
  // Turning the check off lets ink land in spite of the empty mask. That makes the filled count
  // positive with zero mask points, the case where a plain division would not give 0.
  layer->checkMask = false;
  layer->setSelected(true);
  layer->draw(Surface::filled(10, 10, kRed), {0, 0});
  const double unforced = layer->getFilledPointsByPercent();
  const double forced = layer->getFilledPointsByPercent(true);
  EXPECT_EQ(unforced, 0);
  EXPECT_EQ(forced, 0);
  EXPECT_FALSE(std::isnan(forced));
  // No mask at all reports 0 too.
  auto bare = std::make_shared<Layer>(context(), 10, 10);
  EXPECT_EQ(bare->getFilledPointsByPercent(true), 0);
}

TEST_F(LayerTest, ASavedImageOfAnotherSizeCountsOnlyWhereItOverlapsTheMask) {
  const auto layer = shapeLayer(kSquare, 100, 100);
  layer->setSelected(true);
  // The image is narrower and taller than the mask. They share 50 x 100 = 5000 of the 10000 mask
  // points, so the rows below 100 must not count.
  layer->setBitmapData(Surface::filled(50, 200, kRed));
  EXPECT_EQ(layer->bitmapData()->width(), 50);
  EXPECT_EQ(layer->workingBmp()->surface().height(), 200);
  EXPECT_DOUBLE_EQ(layer->getFilledPointsByPercent(true), 50.0);
}

TEST_F(LayerTest, BlinksAreCheckedAgainstTheMaskAndRejectedOnesGoBackToThePool) {
  // Fills the static pool, from which `blink()` hands out the blinks used below.
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  const auto layer = shapeLayer(kBars, 400, 400, {40, 100});
  struct Case {
    Point stagePoint;
    bool accepted;
  };
  const Case cases[] = {
      {{40 + 100, 100 + 100}, true},    // inside the left bar
      {{40 + 160.5, 100 + 200}, true},  // on the glow's ring
      {{40 + 200, 100 + 200}, false},   // in the gap
      {{39.5, 150}, false},             // just left of the layer
      {{40 + 500, 100}, false},         // right of it
  };
  for (const Case& c : cases) {
    const BlinkPtr blink = BlinksManager::blink();
    ASSERT_TRUE(blink);
    // Read after the blink was taken out, so a rejected one raises the count by exactly one when
    // it returns.
    const std::size_t pooled = BlinksManager::pooledCount();
    EXPECT_EQ(layer->checkBlinkWithMask(blink, c.stagePoint), c.accepted)
        << c.stagePoint.x << "," << c.stagePoint.y;
    EXPECT_EQ(BlinksManager::pooledCount(), c.accepted ? pooled : pooled + 1);
    // The blink is moved into layer coordinates even when it is rejected.
    EXPECT_DOUBLE_EQ(blink->x(), c.stagePoint.x - 40);
  }
  // Without a mask every blink is rejected.
  auto bare = std::make_shared<Layer>(context(), 10, 10);
  EXPECT_FALSE(bare->checkBlinkWithMask(BlinksManager::blink(), {1, 1}));
}

TEST_F(LayerTest, BlinksArePlacedOnTopAndRemovedByRegion) {
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  auto layer = std::make_shared<Layer>(context(), 720, 950);
  layer->setPosition(0, 180);
  stage().addChild(layer);
  const BlinkPtr a = BlinksManager::blink();
  const BlinkPtr b = BlinksManager::blink();
  const BlinkPtr c = BlinksManager::blink();
  a->setLayerName("shape1");
  b->setLayerName("shape2");
  c->setLayerName("shape1");
  layer->addBlink(a, {100, 300});
  // With `true` the point is taken as already local and stored unchanged as both positions.
  // Without it the layer's offset is taken off: stage (100, 300) becomes (100, 120), as the layer
  // lies at y = 180.
  layer->addBlink(b, {10, 20}, true);
  layer->addBlink(c, {5, 185});
  ASSERT_TRUE(layer->blinksCont());
  EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), layer->blinksCont());
  EXPECT_EQ(layer->blinksCont()->getChildAt(2), c);
  EXPECT_EQ(a->globalPosition(), (Point{100, 300}));
  EXPECT_EQ(a->localPosition(), (Point{100, 120}));
  EXPECT_EQ(a->y(), 120);
  EXPECT_EQ(b->globalPosition(), (Point{10, 20}));
  EXPECT_EQ(b->localPosition(), (Point{10, 20}));
  const std::size_t pooled = BlinksManager::pooledCount();
  layer->removeBlinks("shape1");
  // Two blinks carry the name `shape1`; both leave the layer and go back to the pool, while the
  // one named `shape2` stays.
  EXPECT_EQ(BlinksManager::pooledCount(), pooled + 2);
  ASSERT_EQ(layer->blinksCont()->numChildren(), 1);
  EXPECT_EQ(layer->blinksCont()->getChildAt(0), b);
  // A layer without blinks has nothing to remove.
  std::make_shared<Layer>(context(), 10, 10)->removeBlinks("shape1");
}

TEST_F(LayerTest, SelectionShowsTheBackgroundAndThePreviewStaysVisible) {
  const auto preview = shapeLayer(kPreview, 600, 600);
  ASSERT_TRUE(preview->bkgnBmp());
  // The preview's background shows without any selection, whereas an ordinary region shows its own
  // only while selected.
  EXPECT_TRUE(preview->bkgnBmp()->visible());
  const auto region = shapeLayer(kSquare, 100, 100);
  region->setSelected(false);
  EXPECT_FALSE(region->bkgnBmp()->visible());
  region->setSelected(true);
  EXPECT_TRUE(region->bkgnBmp()->visible());
  EXPECT_TRUE(region->selected());
}

// Without a tint it returns a value with bits above the 24 colour bits, so an exact comparison
// with an RGB colour fails. The layer must have a background, as the pointer is not checked.
std::uint32_t tintOf(const Layer& layer) {
  const auto& tint = layer.bkgnBmp()->tint();
  return tint ? tint->rgb : 0xDEADBEEF;
}

// Compares red, green and blue separately, each within 3 steps. A tolerance on the whole number
// would not work, since one step of red changes it by 65536.
void expectColorNear(std::uint32_t actual, std::uint32_t expected) {
  for (int shift = 0; shift <= 16; shift += 8) {
    EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF),
                static_cast<int>((expected >> shift) & 0xFF), 3)
        << std::hex << actual << " vs " << expected;
  }
}

TEST_F(LayerTest, LightingPulsesBetweenTheTwoColoursTwoSecondsEachWay) {
  const auto region = shapeLayer(kSquare, 100, 100);
  region->flashlightColor1 = 0x102030;
  region->flashlightColor2 = 0x90A0B0;
  region->setSelected(true);
  EXPECT_FALSE(region->bkgnBmp()->tint());
  region->setLightedOn(true);
  EXPECT_EQ(tintOf(*region), 0x102030u);
  scheduler().runFor(1000);
  // One second is half of the way, so each channel is at its midpoint: red goes from 0x10 to 0x90
  // and stands at 0x50.
  expectColorNear(tintOf(*region), 0x506070);
  scheduler().runFor(1000);
  expectColorNear(tintOf(*region), 0x90A0B0);
  scheduler().runFor(1000);
  expectColorNear(tintOf(*region), 0x506070);
  scheduler().runFor(1000);
  expectColorNear(tintOf(*region), 0x102030);
  // Stops in the middle of a sweep, so that the restart below shows as a jump back to the first
  // colour.
  scheduler().runFor(1500);
  // Lighting again restarts from the first colour.
  region->setLightedOn(true);
  EXPECT_EQ(tintOf(*region), 0x102030u);
  scheduler().runFor(500);
  // A quarter of the two-second sweep: 0x10 + 0x80 / 4 = 0x30 for red.
  expectColorNear(tintOf(*region), 0x304050);
  // Freezing keeps the tint where it is.
  region->removeLightBkgn();
  const std::uint32_t frozen = tintOf(*region);
  scheduler().runFor(1000);
  EXPECT_EQ(tintOf(*region), frozen);
  // Switching off removes the tint.
  region->setLightedOn(false);
  EXPECT_FALSE(region->bkgnBmp()->tint());
}

TEST_F(LayerTest, ADeselectedRegionStopsPulsingAndStartsAgainWhenSelected) {
  const auto region = shapeLayer(kSquare, 100, 100);
  region->flashlightColor1 = 0x102030;
  region->flashlightColor2 = 0x90A0B0;
  region->setSelected(true);
  region->setLightedOn(true);
  scheduler().runFor(500);
  region->setSelected(false);
  EXPECT_FALSE(region->bkgnBmp()->visible());
  EXPECT_FALSE(region->flashLightTimeline()) << "nothing pulses behind a hidden background";
  // A running pulse would change the tint and with it the revision, so an equal number one second
  // later means that nothing asks for a redraw.
  const std::uint64_t revision = region->snapshotRevision();
  scheduler().runFor(1000);
  EXPECT_EQ(region->revision(), revision) << "the region's drawing stays still";
  // Lighting is not requested again: the region remembers that it was lit while deselected and
  // makes a new timeline by itself.
  region->setSelected(true);
  EXPECT_TRUE(region->flashLightTimeline());
  EXPECT_EQ(tintOf(*region), 0x102030u) << "the pulse starts again from the first colour";
  scheduler().runFor(500);
  expectColorNear(tintOf(*region), 0x304050);
}

TEST_F(LayerTest, WithTheBacklightTurnedOffSelectingAndLightingNeverTint) {
  // The setting is stored before the region is selected and lit. It suppresses the tint and the
  // timeline, but selecting must still show the background.
  LocalStorageManager::getInstance().setData(AppManager::TURN_OFF_THE_BACKLIGHT, true);
  const auto region = shapeLayer(kSquare, 100, 100);
  region->flashlightColor1 = 0x102030;
  region->flashlightColor2 = 0x90A0B0;
  region->setSelected(true);
  region->setLightedOn(true);
  scheduler().runFor(700);
  EXPECT_FALSE(region->bkgnBmp()->tint());
  EXPECT_FALSE(region->flashLightTimeline());
  EXPECT_TRUE(region->bkgnBmp()->visible());
}

TEST_F(LayerTest, RemovingTheWorkingImageAndDisposingReleaseTheSurfaces) {
  const auto layer = shapeLayer(kSquare, 100, 100);
  layer->setSelected(true);
  layer->setLightedOn(true);
  layer->dispose();
  // A repeated call must do no harm.
  layer->dispose();
  EXPECT_TRUE(layer->disposed());
  EXPECT_FALSE(layer->maskBmd());
  // The bitmaps themselves remain after disposal, but their surfaces are empty; only the mask
  // pointer becomes null.
  EXPECT_TRUE(layer->bkgnBmp()->surface().empty());
  EXPECT_TRUE(layer->bitmapData()->empty());
  EXPECT_FALSE(layer->flashLightTimeline());
  // Runs the scheduler once more so that any pulse callback left behind would fire on the disposed
  // layer.
  scheduler().runFor(100);

  auto blinkLayer = std::make_shared<Layer>(context(), 720, 950);
  blinkLayer->removeWorkingBmp();
  EXPECT_FALSE(blinkLayer->workingBmp());
  // Without a working bitmap there is no surface to lend, so callers get null here, in contrast to
  // the empty surface after disposal.
  EXPECT_EQ(blinkLayer->bitmapData(), nullptr);
  EXPECT_EQ(blinkLayer->numChildren(), 0);
  blinkLayer->draw(Surface::filled(6, 6, kRed), {1, 1});  // nothing to draw into
}

}  // namespace
}  // namespace pimora
