/*
 * Builds picture layers from vector art and checks their geometry, gestures, painting, stamps,
 * saving, loading and disposal. board() makes a manager, hands it a picture and runs one frame; a
 * test then sends gestures or grains in stage points and reads back positions and pixels. Unzoomed
 * on the 720 x 1280 stage, the "squares" art starts at (60, 340), its first region at (100, 440)
 * and the blink layer at (0, 180), and many expected numbers follow from these. The blink pool is
 * static, so boards share it and disposal must refill it. The last tests draw on a real worker
 * thread, where real time must pass as well as frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/support/BoardTestSupport.h"
#include "platform/display/Stage.h"
#include "platform/input/GestureEvent.h"
#include "platform/raster/SurfaceOps.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/opening/PictureRasteriser.h"
#include "screens/boardScreen/undo/UndoHistory.h"
#include "support/AllocationCounter.h"
#include "support/ImageCompare.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
using platform::Point;
using platform::Surface;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Gives each test a fresh stage and manager, and turns plain numbers into the gesture events that
// the stage dispatches. Conversions are counted rather than flagged, so a second, unwanted report
// shows up too.
class LayersManagerTest : public testing::BoardTest {
 protected:
  /// A layers manager for a stage of width x height on the stage, with the picture built.
  std::shared_ptr<LayersManager> board(const std::string& picture = "squares", int colors = 3,
                                       int width = 720, int height = 1280) {
    open(width, height);
    // The blinks are made before the manager, so that a fill or a load finds a pool to take from.
    BlinksManager::generateBlinks(context(), {0xFFFFFF});
    auto manager = std::make_shared<LayersManager>(context(), width, height);
    stage().addChild(manager);
    // The listener is added before the content, so a report cannot be missed.
    connections_ += manager->onVectorContentConvertionCompleted().add([this] { ++conversions_; });
    manager->addVectorContent(testing::pictureRecord(picture, colors));
    // The layers are built on a scheduler frame. Without this step a test would get a manager that
    // has no layers yet.
    scheduler().step(16);
    return manager;
  }

  // The factor is relative to the current scale, as a pinch reports it: two calls with 1.7 ask for
  // 2.89, not 1.7. The centre is in stage points.
  void zoom(double factor, Point center) {
    platform::GestureEvent e;
    e.kind = platform::GestureKind::Zoom;
    e.scale = factor;
    e.stageX = center.x;
    e.stageY = center.y;
    stage().dispatchGesture(e);
  }
  // The distances are raw and the manager multiplies them by its scale. The default point is the
  // middle of the 720 x 1280 stage.
  void pan(double dx, double dy, Point at = {360, 640}) {
    platform::GestureEvent e;
    e.kind = platform::GestureKind::Pan;
    e.dx = dx;
    e.dy = dy;
    e.stageX = at.x;
    e.stageY = at.y;
    stage().dispatchGesture(e);
  }

  /// Writes a one-region picture whose content is width x height design units.
  void writeTallPicture(const std::string& name, int width, int height) {
    // The first child becomes the preview and the empty last one is the top child, which makes no
    // layer, so "shape1" is the only region. Its place (10, 20) and width 50 are repeated in the
    // scale test and must change together with it.
    std::ofstream(assetsDir() / "art" / "pictures" / (name + ".svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\"><g id=\"root\"><g id=\"content\"><g><rect width=\"" << width << "\" height=\""
        << height << "\" fill=\"#fff\"/></g>"
        << "<g transform=\"translate(10,20)\"><rect width=\"50\" height=\"30\"/></g>"
        << "<g/></g></g></svg>\n";
  }

  int conversions_ = 0;
  platform::Connections connections_;
};

TEST_F(LayersManagerTest, BuildsPreviewRegionsInReverseChildOrderBlinkLayerAndOverlay) {
  const auto manager = board();
  // Five layers are the preview, three regions and the blink layer. The overlay "bkgn" is not
  // counted.
  EXPECT_EQ(conversions_, 1);
  EXPECT_EQ(manager->layersNo(), 5u);
  EXPECT_EQ(manager->contentName(), "squares");
  // The picture starts out transparent and stays so until showContent() fades it in.
  EXPECT_EQ(manager->alpha(), 0);
  const auto& cont = *manager->layersCont();
  ASSERT_EQ(cont.numChildren(), 5);
  const char* order[] = {"preview", "shape1", "shape2", "shape3", "blink"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cont.getChildAt(i)->name(), order[i]);

  // 600 x 600 content at k = 1: margin 340 >= 230, so s = 1 and the offset centres it.
  struct Expected {
    const char* name;
    double x, y;
    unsigned w, h;
  };
  // A region's place is the art's origin plus the child's own position: the bars sit at (40, 100)
  // in the art, so 60 + 40 = 100 and 340 + 100 = 440. The blink layer and the overlay span the
  // stage's width whatever the art's size.
  const Expected layers[] = {
      {"preview", 60, 340, 600, 600}, {"shape1", 100, 440, 400, 400},  // the bars, child 3
      {"shape2", 460, 740, 100, 100},                                  // the square, child 2
      {"shape3", 560, 380, 60, 40},                                    // the plain shape, child 1
      {"blink", 0, 180, 720, 950},    {"bkgn", 0, 180, 720, 950}};
  for (const Expected& e : layers) {
    const LayerPtr layer = manager->layer(e.name);
    ASSERT_TRUE(layer) << e.name;
    EXPECT_DOUBLE_EQ(layer->x(), e.x) << e.name;
    EXPECT_DOUBLE_EQ(layer->y(), e.y) << e.name;
    EXPECT_EQ(layer->layerWidth(), e.w) << e.name;
    EXPECT_EQ(layer->layerHeight(), e.h) << e.name;
  }
  const LayerPtr preview = manager->layer("preview");
  EXPECT_DOUBLE_EQ(preview->alpha(), LayersManager::PREVIEW_ALPHA);
  EXPECT_EQ(preview->flashlightColor1, 0x4DCBD2u);
  EXPECT_TRUE(preview->bkgnBmp()->visible());
  const LayerPtr shape2 = manager->layer("shape2");
  EXPECT_EQ(shape2->flashlightColor1, 0x0000C2u);
  EXPECT_EQ(shape2->flashlightColor2, 0x00C002u);
  EXPECT_FALSE(shape2->bkgnBmp()->visible());
  EXPECT_FALSE(manager->layer("shape3")->bkgnBmp());  // drawn whole, never painted
  EXPECT_FALSE(manager->layer("blink")->workingBmp());
  EXPECT_FALSE(manager->layer("blink")->checkMask);
  // The overlay is kept in the map but never shown; the top child makes no layer.
  EXPECT_FALSE(manager->layer("bkgn")->parent());
  EXPECT_FALSE(manager->layer("shape4"));
  EXPECT_EQ(manager->origRect(), (platform::Rect{0, 0, 720, 1280}));
}

TEST_F(LayersManagerTest, APictureInTheExampleFormatYieldsOneRegionPerPaletteColour) {
  const auto manager = board("sun", 3);
  EXPECT_EQ(manager->layersNo(), 5u);
  // Regions come in reverse child order: colour 1 is the rays (child 3), colour 3 the cheeks.
  const auto content = testing::pictureContent("sun");
  const char* regions[] = {"shape1", "shape2", "shape3"};
  for (int c = 1; c <= 3; ++c) {
    // Child 0 is the preview, so 4 - c turns colours 1, 2, 3 into children 3, 2, 1.
    const platform::ArtElement child = content.childAt(4 - c);
    const LayerPtr region = manager->layer(regions[c - 1]);
    ASSERT_TRUE(region);
    // At scale 1 the centred art starts at (210, 490) on the stage, and each region adds its own
    // position. Positions keep their fractions while sizes are cut down to whole pixels.
    EXPECT_DOUBLE_EQ(region->x(), 210 + child.position().x) << child.name();
    EXPECT_DOUBLE_EQ(region->y(), 490 + child.position().y) << child.name();
    EXPECT_EQ(region->layerWidth(),
              static_cast<unsigned>(std::trunc(child.boundsInParent().width)));
  }
  EXPECT_EQ(manager->layersCont()->numChildren(), 5);
}

TEST_F(LayersManagerTest, AMissingArtFileBuildsNothingAndNeverSignals) {
  const auto manager = board("missing");
  EXPECT_EQ(conversions_, 0);
  EXPECT_EQ(manager->layersCont()->numChildren(), 0);
  // Gestures, particles and blinks before the layers exist are ignored or dropped.
  zoom(1.5, {100, 100});
  EXPECT_EQ(manager->scaleX(), 1);
  EXPECT_FALSE(manager->isGestureRunning);
  manager->addParticle(Surface::filled(6, 6, kRed), {300, 600});
  // The count is read before blink() takes one out of the pool. Finding the same count afterwards
  // proves that the dropped blink was handed back and not lost.
  const std::size_t pooled = BlinksManager::pooledCount();
  manager->addBlink(BlinksManager::blink(), {300, 600}, "1");
  EXPECT_EQ(BlinksManager::pooledCount(), pooled);
}

// A stage in pixels, an art size in design units and the picture scale expected for the pair.
struct ScaleCase {
  int stageW, stageH, artW, artH;
  double scale;
};

class LayersScaleTest : public LayersManagerTest,
                        public ::testing::WithParamInterface<ScaleCase> {};

// Sizes are truncated but positions are not. For the 720 x 1000 art s is 140 / 230 = 0.609: the
// preview is 438.26 wide and its layer 438, while x stays at 140.87 and the 50-unit region becomes
// 30 pixels wide.
TEST_P(LayersScaleTest, ThePictureScaleShrinksWhenTheMarginIsBelowTheLimit) {
  const ScaleCase c = GetParam();
  writeTallPicture("tall", c.artW, c.artH);
  const auto manager = board("tall", 1, c.stageW, c.stageH);
  const LayerPtr preview = manager->layer("preview");
  ASSERT_TRUE(preview);
  const double s = c.scale;
  EXPECT_EQ(preview->layerWidth(), static_cast<unsigned>(std::trunc(c.artW * s)));
  EXPECT_NEAR(preview->x(), (c.stageW - c.artW * s) / 2, 1e-9);
  EXPECT_NEAR(preview->y(), (c.stageH - c.artH * s) / 2, 1e-9);
  const LayerPtr region = manager->layer("shape1");
  ASSERT_TRUE(region);
  // The region is compared with the preview and not with the stage, so an error in centring and an
  // error in scaling fail on different lines.
  EXPECT_NEAR(region->x(), preview->x() + 10 * s, 1e-9);
  EXPECT_NEAR(region->y(), preview->y() + 20 * s, 1e-9);
  EXPECT_EQ(region->layerWidth(), static_cast<unsigned>(std::trunc(50 * s)));
}

// With k as stage width / 720, the margin is (stageH - artH * k) / 2 and its limit is 230 * k.
// Below the limit s becomes k * margin / limit: art 1000 high leaves (1280 - 1000) / 2 = 140, so s
// = 140 / 230. At 230 exactly nothing shrinks. Art 1400 high would give a negative margin, so it
// is fitted to the stage height instead.
INSTANTIATE_TEST_SUITE_P(
    Rule, LayersScaleTest,
    ::testing::Values(ScaleCase{720, 1280, 600, 600, 1.0},               // margin 340: s = k
                      ScaleCase{720, 1280, 720, 820, 1.0},               // margin 230: s = k
                      ScaleCase{720, 1280, 720, 1000, 140.0 / 230.0},    // margin 140
                      ScaleCase{360, 640, 600, 600, 0.5},                // k = 0.5, margin 170
                      ScaleCase{360, 640, 720, 1000, 0.5 * 70 / 115.0},  // k = 0.5, margin 70
                      ScaleCase{720, 1280, 600, 1400, 1280.0 / 1400.0}   // too tall: fitted
                      ));

/// The view's local point under a stage point.
Point underFingers(const LayersManager& m, Point stagePoint) { return m.globalToLocal(stagePoint); }

// The offset has to be worked out from the scale really reached, not from the one asked for. Here
// 1.7 * 1.7 = 2.89 is cut to 2; an offset computed for 2.89 would make the picture slip away under
// the fingers.
TEST_F(LayersManagerTest, ZoomClampsToExactlyTwoAndOneWithThePointUnderTheFingersFixed) {
  const auto manager = board();
  const Point c{300, 500};
  const Point before = underFingers(*manager, c);
  zoom(1.7, c);
  EXPECT_TRUE(manager->isGestureRunning);
  EXPECT_DOUBLE_EQ(manager->scale, 1.7);
  zoom(1.7, c);
  // Compared exactly: the limits must be hit as 2.0 and 1.0, with no rounding left over from the
  // multiplications.
  EXPECT_EQ(manager->scale, 2.0);
  EXPECT_EQ(manager->scaleX(), 2.0);
  EXPECT_EQ(manager->scaleY(), 2.0);
  EXPECT_NEAR(underFingers(*manager, c).x, before.x, 1e-9);
  EXPECT_NEAR(underFingers(*manager, c).y, before.y, 1e-9);
  zoom(0.1, c);
  EXPECT_EQ(manager->scale, 1.0);
  EXPECT_EQ(manager->scaleX(), 1.0);
  EXPECT_NEAR(underFingers(*manager, c).x, before.x, 1e-9);
  EXPECT_NEAR(underFingers(*manager, c).y, before.y, 1e-9);
  // Zooming in and back out about one point brings the view home: x goes from 0 to -300 at scale 2
  // and returns to 0 at scale 1.
  EXPECT_NEAR(manager->x(), 0, 1e-9);
  // Nonsense factors change nothing.
  zoom(0, c);
  // NaN compares false with everything, so limits alone would not stop it from reaching the scale
  // and the position.
  zoom(std::nan(""), c);
  EXPECT_EQ(manager->scale, 1.0);
}

TEST_F(LayersManagerTest, AGapAtTheLeftOrTopSlidesBackToZero) {
  const auto manager = board();
  zoom(2, {720, 1280});  // x = -720, y = -1280: the view's right and bottom meet the screen's
  EXPECT_DOUBLE_EQ(manager->x(), -720);
  // Both edges meet the screen's exactly, so there is no gap and no slide may start.
  EXPECT_FALSE(manager->slideTween());
  // The view is now 1080 wide and ends at -540 + 1080 = 540, which leaves 180 uncovered; the slide
  // must end at -540 + 180 = -360. Vertically 1920 - 960 = 960 leaves 320, hence -640.
  zoom(0.75, {0, 0});  // scale 1.5 at (-540, -960): right edge at 540, a gap on the right
  ASSERT_TRUE(manager->slideTween());
  scheduler().runFor(50);
  EXPECT_DOUBLE_EQ(manager->x(), -540);  // the slide waits 0.1 s
  scheduler().runFor(400);
  EXPECT_NEAR(manager->x(), -360, 1e-9);  // its right edge meets the screen's
  EXPECT_NEAR(manager->y(), -640, 1e-9);

  // At scale 2 from (0, 0), zooming out about a point low on the right pushes the view's
  // top-left corner into the screen: it slides back to (0, 0).
  zoom(2 / 1.5, {0, 0});
  // A pan far beyond the limit is a short way to put the view at exactly (0, 0).
  pan(10000, 10000);
  EXPECT_EQ(manager->x(), 0);
  EXPECT_EQ(manager->scale, 2);
  // About (700, 1200) the corner moves to 700 - 700 * 0.75 = 175 and 1200 - 1200 * 0.75 = 300.
  zoom(0.75, {700, 1200});
  EXPECT_NEAR(manager->x(), 175, 1e-9);
  EXPECT_NEAR(manager->y(), 300, 1e-9);
  scheduler().runFor(400);
  EXPECT_NEAR(manager->x(), 0, 1e-9);
  EXPECT_NEAR(manager->y(), 0, 1e-9);
  EXPECT_NEAR(manager->scale, 1.5, 1e-9);
  // A new zoom report stops a slide that is still running.
  zoom(1.2, {0, 0});
  zoom(1 / 1.2, {700, 1200});
  ASSERT_TRUE(manager->slideTween());
  const platform::TweenPtr first = manager->slideTween();
  // A factor of 1 moves nothing but is still a report. The old tween must stop, and as the gap is
  // still there a new one takes over; two running at once would pull the view in different
  // directions.
  zoom(1.0, {700, 1200});
  EXPECT_FALSE(first->active());
  EXPECT_TRUE(manager->slideTween()->active());
}

TEST_F(LayersManagerTest, PanningNeverUncoversTheBoard) {
  const auto manager = board();
  // At scale 1 the view is exactly as large as the stage, so there is no room to move, yet the
  // gesture still counts as running.
  pan(100, 80);
  EXPECT_EQ(manager->x(), 0);
  EXPECT_EQ(manager->y(), 0);
  EXPECT_TRUE(manager->isGestureRunning);
  zoom(2, {360, 640});  // (-360, -640)
  struct Step {
    double dx, dy, x, y;
  };
  // Each step starts where the last one ended. From (-360, -640) at scale 2, a pan of (50, 25)
  // moves by (100, 50) to (-260, -590); the last one moves by 20 from the clamped corner.
  const Step steps[] = {{50, 25, -260, -590},         // moves by d x scale
                        {1000, 1000, 0, 0},           // clamped at the top-left
                        {-5000, -9000, -720, -1280},  // and at the bottom-right
                        {10, 0, -700, -1280}};
  for (const Step& s : steps) {
    pan(s.dx, s.dy);
    EXPECT_DOUBLE_EQ(manager->x(), s.x);
    EXPECT_DOUBLE_EQ(manager->y(), s.y);
    EXPECT_LE(manager->x(), 0);
    // The rule behind the table: the left and top edges are never inside the screen, and neither
    // are the right and bottom ones.
    EXPECT_GE(manager->x() + 720 * manager->scale, 720);
    EXPECT_GE(manager->y() + 1280 * manager->scale, 1280);
  }
}

// The flag is raised by a zoom or a pan and cleared by the next pointer move, and it must rise
// again with the gesture after that.
TEST_F(LayersManagerTest, APointerMoveClearsTheGestureFlag) {
  const auto manager = board();
  zoom(1.1, {10, 10});
  EXPECT_TRUE(manager->isGestureRunning);
  stage().dispatchPointer(platform::PointerPhase::Move, 5, 5);
  EXPECT_FALSE(manager->isGestureRunning);
  pan(1, 1);
  EXPECT_TRUE(manager->isGestureRunning);
}

TEST_F(LayersManagerTest, GlitterAndBlinksGoToTheActiveRegionOnly) {
  const auto manager = board();
  // No colour chosen yet: dropped.
  manager->addParticle(Surface::filled(6, 6, kRed), {150, 500});
  // The point lies on the first region, so only the missing colour choice can have kept the grain
  // out.
  EXPECT_EQ(platform::countSetPixels(*manager->layer("shape1")->bitmapData()), 0u);

  manager->setActiveLayer("1");
  EXPECT_EQ(manager->activeLayer(), manager->layer("shape1"));
  EXPECT_TRUE(manager->layer("shape1")->selected());
  EXPECT_TRUE(manager->layer("shape1")->bkgnBmp()->visible());
  manager->addParticle(Surface::filled(6, 6, kRed), {150, 500});  // inside the left bar
  manager->addParticle(Surface::filled(6, 6, kRed), {300, 600});  // in the gap
  // All 36 pixels are the first 6 x 6 grain; the one in the gap left none. A grain's point is its
  // top-left corner: stage (150, 500) less the region's (100, 440) is pixel (50, 60).
  EXPECT_EQ(platform::countSetPixels(*manager->layer("shape1")->bitmapData()), 36u);
  EXPECT_EQ(manager->layer("shape1")->bitmapData()->getPixel(50, 60), kRed);

  const BlinkPtr kept = BlinksManager::blink();
  const BlinkPtr rejected = BlinksManager::blink();
  // Read after both blinks have left the pool, so a rise of one means that exactly the rejected
  // blink came back.
  const std::size_t pooled = BlinksManager::pooledCount();
  manager->addBlink(kept, {150, 500}, "1");
  manager->addBlink(rejected, {300, 600}, "1");
  EXPECT_EQ(BlinksManager::pooledCount(), pooled + 1);
  EXPECT_EQ(kept->parent()->parent(), manager->layer("blink").get());
  EXPECT_EQ(kept->layerName(), "shape1");
  // Blinks are children of the blink layer, not of the region, so only that layer's offset is
  // taken off: 500 - 180 = 320.
  EXPECT_EQ(kept->localPosition(), (Point{150, 320}));
  ASSERT_EQ(BlinksManager::activeBlinks().size(), 1u);

  // Another colour: the first region is switched off.
  manager->light(true);
  // The light was switched on for region 1 and has to move with the choice, leaving only the new
  // region lit.
  manager->setActiveLayer("2");
  EXPECT_FALSE(manager->layer("shape1")->selected());
  EXPECT_FALSE(manager->layer("shape1")->lightedOn());
  EXPECT_TRUE(manager->layer("shape2")->lightedOn());
  manager->setShowActiveLayerOnlyAndHideOthers(true);
  EXPECT_FALSE(manager->layer("shape1")->visible());
  EXPECT_TRUE(manager->layer("shape2")->visible());
  // The blinks of all regions share one layer, so showing a single region hides that layer as a
  // whole.
  EXPECT_FALSE(manager->layer("blink")->visible());
  EXPECT_TRUE(manager->layer("preview")->visible());
  EXPECT_DOUBLE_EQ(manager->layer("preview")->alpha(), LayersManager::PREVIEW_ALPHA);
  manager->setShowActiveLayerOnlyAndHideOthers(false);
  EXPECT_TRUE(manager->layer("shape1")->visible());
  EXPECT_TRUE(manager->layer("blink")->visible());
}

// Painting sends many grains in a frame, so this path must not allocate. The zoom makes the point
// conversion do real work.
TEST_F(LayersManagerTest, RoutingGlitterIntoTheActiveRegionAllocatesNothing) {
  const auto manager = board();
  manager->setActiveLayer("1");
  zoom(1.5, {300, 600});
  const Surface grain = Surface::filled(6, 6, kRed);
  // One grain goes in before the counting starts, so that anything set up on first use is not held
  // against the loop.
  manager->addParticle(grain, {150, 500});
  const pimora::test::AllocationScope scope;
  for (int i = 0; i < 2000; ++i) {
    manager->addParticle(grain, {100.0 + (i % 300), 450.0 + (i % 400) * 0.9});
  }
  EXPECT_EQ(scope.count(), 0u);
  // Guards against a loop that allocates nothing merely because its grains were dropped.
  EXPECT_GT(platform::countSetPixels(*manager->layer("shape1")->bitmapData()), 1000u);
}

// The same promise as above with an undo history listening. The memory a step needs has to be
// taken in begin(), or earlier, because nothing may be allocated while the grains fall.
TEST_F(LayersManagerTest, RecordingAStrokeForUndoAllocatesNothingPerGrain) {
  const auto manager = board();
  UndoHistory history;
  manager->setChangeRecorder(&history);
  manager->setActiveLayer("1");
  const Surface grain = Surface::filled(6, 6, kRed);
  // Earlier glitter under part of the stroke: those tiles keep pixels.
  for (int i = 0; i < 300; ++i) manager->addParticle(grain, {100.0 + i, 450.0 + (i % 40)});
  const auto color = std::make_shared<ColorVO>();
  // The step is opened after the earlier glitter, so that glitter belongs to the state that undo()
  // returns to.
  history.begin(UndoStepKind::Stroke, color, manager->activeLayer().get());
  {
    const pimora::test::AllocationScope scope;
    for (int i = 0; i < 2000; ++i) {
      manager->addParticle(grain, {100.0 + (i % 300), 450.0 + (i % 400) * 0.9});
    }
    EXPECT_EQ(scope.count(), 0u);
  }
  EXPECT_GT(history.bytes(), 0u);
  ASSERT_TRUE(history.undo());
  // The manager holds a plain pointer to the history, and the history, declared later, is
  // destroyed first. Taking the recorder away keeps the manager from calling a dead object.
  manager->setChangeRecorder(nullptr);
}

TEST_F(LayersManagerTest, AFillCoversTheRegionAndKeepsEarlierGlitterOnTop) {
  const auto manager = board();
  manager->setActiveLayer("1");
  manager->addParticle(Surface::filled(6, 6, kBlue), {150, 500});
  const std::size_t pooled = BlinksManager::pooledCount();
  manager->fillLayerByColor({0xFF0000, 0x00FF00, 0xFFFF00});
  const LayerPtr region = manager->layer("shape1");
  const Surface& working = *region->bitmapData();
  // The earlier glitter stays on top of the pattern.
  for (int y = 60; y < 66; ++y) {
    for (int x = 50; x < 56; ++x) EXPECT_EQ(working.getPixel(x, y), kBlue) << x << "," << y;
  }
  // The pattern fills the mask and nothing outside it.
  EXPECT_NEAR(region->getFilledPointsByPercent(true), 100.0, 1e-9);
  // Pixel (200, 200) lies in the gap between the bars, and (10, 10) lies on a bar.
  EXPECT_EQ(working.getPixel(200, 200), 0u);
  EXPECT_EQ(working.getPixel(10, 10) >> 24, 255u);
  // One try per 1000 square base units (160 here), each kept with probability 0.2, all on
  // the region.
  const std::size_t placed = pooled - BlinksManager::pooledCount();
  EXPECT_GT(placed, 10u);
  EXPECT_LT(placed, 70u);
  for (const BlinkVO& b : BlinksManager::activeBlinks()) {
    EXPECT_EQ(b.layerName, "shape1");
    // The blink's stored point is in stage units; taking off the region's origin (100, 440) gives
    // the mask pixel. This holds only because the view is not zoomed here.
    EXPECT_GT(region->maskBmd()->getPixel(b.x - 100, b.y - 440) >> 24, 0u);
  }
  // Without the flag no blink is added; without an active region nothing happens.
  const std::size_t after = BlinksManager::pooledCount();
  manager->fillLayerByColor({0xFF0000}, false);
  EXPECT_EQ(BlinksManager::pooledCount(), after);
}

// The stamp is drawn from the picture's own coordinates. If the view's zoom or pan leaked in, a
// gallery icon would depend on how the user left the board.
TEST_F(LayersManagerTest, TheStampIs255DesignPixelsWideWhateverTheZoomAndPan) {
  const auto manager = board();
  manager->setActiveLayer("1");
  manager->fillLayerByColor({0xFF0000}, false);
  manager->setActiveLayer("2", false);
  const Surface before = manager->makeStamp();
  EXPECT_EQ(before.width(), 255);
  EXPECT_EQ(before.height(), 255);
  zoom(2, {100, 100});
  pan(-30, -40);
  const Surface after = manager->makeStamp();
  ASSERT_EQ(after.width(), 255);
  EXPECT_EQ(platform::countCoveredPixels(before, after), 255u * 255u);
  int differing = 0;
  for (int y = 0; y < 255; ++y) {
    for (int x = 0; x < 255; ++x) differing += before.getPixel(x, y) != after.getPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // The filled bars show red in the stamp: (100 + 40 .. , 440 ..) scaled by 255 / 600.
  const std::uint32_t bar = after.getPixel(static_cast<int>(80 * 0.425), 200 * 0.425);
  EXPECT_GT((bar >> 16) & 0xFF, 200u);
  EXPECT_LT(bar & 0xFF, 60u);
}

// Two surfaces of different size give -1 instead of being read out of range. As -1 is neither 0
// nor above 0, both kinds of check that use the result then fail.
int differingPixels(const Surface& a, const Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.getPixel(x, y) != b.getPixel(x, y);
  }
  return differing;
}

TEST_F(LayersManagerTest, AStampFromThePreviewDrawnAheadEqualsOneDrawnWhole) {
  const auto manager = board();
  manager->setActiveLayer("1");
  manager->fillLayerByColor({0xFF0000, 0x00FF00}, true);
  manager->setActiveLayer("2", false);
  // A half-transparent grain shows what lies under it, so a preview blended differently would
  // change the stamp's pixels.
  manager->addParticle(Surface::filled(6, 6, 0x80FFFFFF), {470, 750});
  zoom(1.5, {300, 700});
  const Surface whole = manager->makeStamp();
  manager->preparePreviewStamp();
  const Surface fromAhead = manager->makeStamp();
  EXPECT_EQ(differingPixels(whole, fromAhead), 0);

  // Painting after the preview was drawn ahead shows in the stamp all the same.
  manager->setActiveLayer("2");
  manager->fillLayerByColor({0x0000FF}, false);
  manager->preparePreviewStamp();
  const Surface painted = manager->makeStamp();
  // Only the preview is drawn ahead. The regions must be drawn when the stamp is made, or this
  // blue fill would be missing from it.
  EXPECT_GT(differingPixels(whole, painted), 0);
  manager->preparePreviewStamp();
  EXPECT_EQ(differingPixels(painted, manager->makeStamp()), 0);
}

TEST_F(LayersManagerTest, APreviewThatChangedAfterItWasDrawnAheadIsDrawnAgain) {
  const auto manager = board();
  const LayerPtr preview = manager->layer("preview");
  ASSERT_NE(preview, nullptr);
  // One way to change how the preview looks, and the exact way back. The undo has to be complete,
  // because the stamp taken after it is compared with the one taken before the change.
  struct Change {
    const char* name;
    std::function<void()> make;
    std::function<void()> undo;
  };
  const std::vector<Change> changes = {
      {"alpha", [&] { preview->setAlpha(0.4); },
       [&] { preview->setAlpha(LayersManager::PREVIEW_ALPHA); }},
      {"hidden", [&] { preview->setVisible(false); }, [&] { preview->setVisible(true); }},
      {"drawing", [&] { preview->bkgnBmp()->setVisible(false); },
       [&] { preview->bkgnBmp()->setVisible(true); }},
      {"tint", [&] { preview->setTint(platform::Tint{0x00FF00, 0.5}); },
       [&] { preview->setTint(std::nullopt); }},
      {"zoom", [&] { zoom(2, {200, 600}); }, [&] { zoom(0.5, {200, 600}); }},
  };
  for (const Change& change : changes) {
    const Surface before = manager->makeStamp();
    change.make();
    const Surface expected = manager->makeStamp();  // nothing kept: drawn whole
    change.undo();
    manager->preparePreviewStamp();
    EXPECT_EQ(differingPixels(before, manager->makeStamp()), 0) << change.name;
    // The change now comes after the preview was drawn ahead, so a stamp that still used the old
    // drawing would differ from the expected one.
    change.make();
    EXPECT_EQ(differingPixels(expected, manager->makeStamp()), 0) << change.name;
    // Leaves the preview as it was for the next entry, with a drawing made ahead that the next
    // change has to outdate.
    change.undo();
    manager->preparePreviewStamp();
  }
}

TEST_F(LayersManagerTest, SaveThenLoadGivesBackTheSamePixelsAndBlinks) {
  std::vector<Surface> saved;
  std::vector<BlinkVO> savedBlinks;
  {
    const auto manager = board();
    manager->setActiveLayer("1");
    manager->fillLayerByColor({0xFF0000, 0x00FF00});
    manager->setActiveLayer("2");
    Surface soft = Surface::filled(6, 6, 0x80FFFFFF);
    manager->addParticle(soft, {470, 750});
    int saves = 0;
    connections_ += manager->onAllImagesSaveCompleted().add([&] { ++saves; });
    manager->removeFlash();
    manager->saveContent();
    EXPECT_EQ(saves, 1);  // the stamp's own report is not forwarded
    for (const LayerContentVO& vo : manager->contentDatas())
      saved.push_back(vo.contentBmd()->clone());
    savedBlinks = BlinksManager::activeBlinks();
    ASSERT_FALSE(savedBlinks.empty());
    EXPECT_TRUE(ContentManager::generatedIconsMap().contains("squares"));
    EXPECT_EQ(ContentManager::generatedIconsMap()["squares"]->width(), 255);
    for (const char* f :
         {"shape1.png", "shape2.png", "shape3.png", "blinks.txt", "iconStamp.png"}) {
      EXPECT_TRUE(fs::exists(dataDir() / "squares" / f)) << f;
    }
    // Taking the manager off the stage disposes of it and returns its blinks, so the second board
    // starts with a fresh pool and can know the work only from the files.
    stage().removeChild(manager.get());
    EXPECT_TRUE(manager->disposed());
  }
  // A new board on the same storage.
  const fs::path keep = dataDir();
  // board() is not used a second time because it calls open() again, and this manager has to find
  // the files the first one saved.
  const auto manager = std::make_shared<LayersManager>(context(), 720, 1280);
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  stage().addChild(manager);
  manager->addVectorContent(testing::pictureRecord("squares", 3));
  scheduler().step(16);
  int loads = 0;
  connections_ += manager->onAllImagesLoadCompleted().add([&] { ++loads; });
  manager->loadContent();
  // The blinks come back at once, at their saved places in the blink layer.
  const std::vector<BlinkVO> restoredBlinks = BlinksManager::activeBlinks();
  ASSERT_EQ(restoredBlinks.size(), savedBlinks.size());
  for (std::size_t i = 0; i < savedBlinks.size(); ++i) {
    EXPECT_EQ(restoredBlinks[i].layerName, savedBlinks[i].layerName);
    EXPECT_EQ(restoredBlinks[i].localX, savedBlinks[i].localX);
    EXPECT_EQ(restoredBlinks[i].localY, savedBlinks[i].localY);
  }
  // Blinks are restored inside loadContent(), but the images are reported only on the next frame.
  // Code that needs the pixels has to wait for the signal.
  EXPECT_EQ(loads, 0);
  scheduler().step(16);
  EXPECT_EQ(loads, 1);
  const auto restored = manager->contentDatas();
  ASSERT_EQ(restored.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const Surface& a = saved[i];
    const Surface& b = *restored[i].contentBmd();
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const std::uint32_t p = a.row(y)[x], q = b.row(y)[x];
        for (int s = 0; s < 32; s += 8) {
          worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
        }
      }
    }
    // Each colour channel and the alpha may differ by one step, which leaves room for rounding of
    // half-transparent pixels on the way through a PNG file.
    EXPECT_LE(worst, 1) << restored[i].layerName();
  }
  // Confirms that both boards used one data folder, so the comparison above really was between
  // saved and loaded work.
  EXPECT_EQ(keep, dataDir());
}

TEST_F(LayersManagerTest, SavingAndLoadingKeepWhereGlitterWasDrawn) {
  using platform::PixelRect;
  {
    const auto manager = board();
    manager->setActiveLayer("1");
    manager->addParticle(Surface::filled(6, 6, kRed), {150, 500});
    const auto& painted = manager->layer("shape1")->workingBmp()->drawnArea();
    const auto& untouched = manager->layer("shape2")->workingBmp()->drawnArea();
    ASSERT_TRUE(painted && untouched);
    // A copy, while the two references above keep following the live areas; only so can a change
    // made by saveContent() be noticed.
    const PixelRect stamp = *painted;
    EXPECT_EQ(stamp, (PixelRect{50, 60, 6, 6}));
    EXPECT_TRUE(untouched->empty());
    manager->saveContent();
    // Saving only reads: the renderer still skips the untouched region and draws only the
    // stamp of the painted one.
    EXPECT_EQ(*painted, stamp);
    EXPECT_TRUE(untouched->empty());
    stage().removeChild(manager.get());
  }
  const auto manager = std::make_shared<LayersManager>(context(), 720, 1280);
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  stage().addChild(manager);
  manager->addVectorContent(testing::pictureRecord("squares", 3));
  scheduler().step(16);
  manager->loadContent();
  scheduler().step(16);
  // The loaded regions' areas are found from their pixels: the stamp, and nothing.
  EXPECT_EQ(*manager->layer("shape1")->workingBmp()->drawnArea(), (PixelRect{50, 60, 6, 6}));
  EXPECT_TRUE(manager->layer("shape2")->workingBmp()->drawnArea()->empty());
  // Read through a const layer, which cannot hand out the surface for writing, and only after the
  // drawn areas have been checked.
  EXPECT_EQ(std::as_const(*manager->layer("shape1")).bitmapData()->getPixel(50, 60), kRed);
}

// Saved at zoom 2 and loaded at zoom 1. Had the stage point been restored as it was, the blink
// would come back at x = 150 instead of 175.
TEST_F(LayersManagerTest, SavedBlinksWithLocalPointsReturnToTheSamePlaceWhateverTheZoom) {
  {
    const auto manager = board();
    zoom(2, {200, 500});
    manager->setActiveLayer("1");
    manager->addBlink(BlinksManager::blink(), {150, 500}, "1");
    ASSERT_EQ(BlinksManager::activeBlinks().size(), 1u);
    manager->saveContent();
    stage().removeChild(manager.get());
  }
  const auto manager = std::make_shared<LayersManager>(context(), 720, 1280);
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  stage().addChild(manager);
  manager->addVectorContent(testing::pictureRecord("squares", 3));
  scheduler().step(16);
  manager->loadContent();
  ASSERT_EQ(BlinksManager::inUseCount(), 1u);
  const BlinkPtr blink = BlinksManager::inUseAt(0);
  // Stage (150, 500) at zoom 2 about (200, 500): view (175, 500), blink layer (175, 320).
  EXPECT_DOUBLE_EQ(blink->x(), 175);
  EXPECT_DOUBLE_EQ(blink->y(), 320);
}

TEST_F(LayersManagerTest, AFirstOpenedPictureAndADamagedFolderBothFinishLoading) {
  // The first round has no saved folder at all, the second has one with damaged files. The board
  // waits for the load signal either way, so it must come exactly once.
  for (const bool damaged : {false, true}) {
    const auto manager = board();
    if (damaged) {
      // Copied after board() has opened the test's storage and before the load reads it.
      fs::copy(testing::fixture("savedwork/damaged"), dataDir() / "squares");
    }
    int loads = 0;
    connections_ += manager->onAllImagesLoadCompleted().add([&] { ++loads; });
    ::testing::internal::CaptureStderr();
    manager->loadContent();
    scheduler().step(16);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loads, 1) << damaged;
    EXPECT_EQ(BlinksManager::inUseCount(), 0u);
    // The regions keep paintable surfaces of their own size.
    EXPECT_EQ(manager->layer("shape1")->bitmapData()->width(), 400);
    stage().removeChild(manager.get());
  }
}

TEST_F(LayersManagerTest, DisposalReturnsEveryBlinkAndDropsTheFilesManagersListeners) {
  const auto manager = board();
  manager->setActiveLayer("1");
  manager->fillLayerByColor({0xFF0000});
  manager->setActiveLayer("2");
  manager->fillLayerByColor({0x00FF00});
  // Without blinks in use the checks on the pool below would pass on their own.
  ASSERT_GT(BlinksManager::inUseCount(), 0u);
  platform::Connections outside;
  // A listener the manager did not add. It goes too, because disposal clears the files manager's
  // signals as a whole; code that listens there has to add itself again afterwards.
  outside += FilesManager::onImageSaved().add([] {});
  stage().removeChild(manager.get());
  EXPECT_TRUE(manager->disposed());
  EXPECT_EQ(BlinksManager::pooledCount(), BlinksManager::BLINKS_NO);
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(manager->layersCont()->numChildren(), 1);  // only the preview is left
  EXPECT_TRUE(manager->layer("shape1")->disposed());
  EXPECT_EQ(FilesManager::onImageSaved().numListeners(), 0u);
  EXPECT_EQ(FilesManager::onImageLoaded().numListeners(), 0u);
  EXPECT_EQ(FilesManager::onAllImagesLoaded().numListeners(), 0u);
  EXPECT_EQ(FilesManager::onAllImagesSaved().numListeners(), 0u);
  manager->dispose();  // a second time does nothing
  // Lets whatever was still scheduled run against the disposed manager, so that a forgotten tween
  // or callback would show itself here.
  scheduler().runFor(3000);
}

// The waits add up: still transparent at 700 ms, half way at 1250 ms and fully shown by 1850 ms.
TEST_F(LayersManagerTest, ShowContentFadesInAfterADelay) {
  const auto manager = board();
  manager->showContent();
  scheduler().runFor(700);
  EXPECT_EQ(manager->alpha(), 0);
  scheduler().runFor(550);
  EXPECT_NEAR(manager->alpha(), 0.5, 0.05);
  scheduler().runFor(600);
  EXPECT_EQ(manager->alpha(), 1);
}

TEST_F(LayersManagerTest, TheFadeCoversThePictureNotTheWholeAreaThatTakesPresses) {
  // Presses are taken all over the manager's rectangle, but only the picture is drawn: a fade
  // of the manager redraws the picture's pixels alone.
  const auto manager = board();
  const platform::Rect presses = manager->contentBounds();
  const platform::Rect drawn = manager->drawnContentBounds();
  EXPECT_EQ(presses.width, 720);
  EXPECT_EQ(presses.height, 1280);
  // Measured in the manager's own coordinates, like the drawn bounds it is compared with. One
  // pixel of slack on each side allows for rounding outwards.
  const platform::Rect picture = manager->layer("preview")->getBounds(manager.get());
  EXPECT_GE(drawn.x, picture.x - 1);
  EXPECT_GE(drawn.y, picture.y - 1);
  EXPECT_LE(drawn.right(), picture.right() + 1);
  EXPECT_LE(drawn.bottom(), picture.bottom() + 1);
  // The art covers 600 x 600 = 360,000 square units, and half of the 720 x 1280 stage is 460,800.
  EXPECT_LT(drawn.width * drawn.height, presses.width * presses.height / 2);
}

// --- Rasters drawn ahead on a worker ----------------------------------------------------------

/// Frames go on while the worker draws (a real thread: real time passes between the frames).
void waitForTheWorker(LayersManager& manager, platform::Scheduler& scheduler) {
  // The sleep gives the worker real time and the step lets the manager take over what is finished;
  // either alone would not do. After 5000 rounds, at least five seconds, the check below fails
  // instead of the test hanging.
  for (int i = 0; i < 5000 && manager.preparing(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scheduler.step(16);
  }
  EXPECT_FALSE(manager.preparing());
}

// When the two pictures differ, the rasters drawn ahead must be left unused. Both records are made
// with the same number of colours.
struct AheadCase {
  const char* prepared;  // the picture drawn ahead
  const char* opened;    // the picture then opened
  int colors;
  int width, height;
};

class LayersAheadTest : public LayersManagerTest, public ::testing::WithParamInterface<AheadCase> {
 protected:
  /// The opened picture's layers, built after drawing `prepared` ahead when given.
  std::shared_ptr<LayersManager> build(const char* prepared) {
    const AheadCase c = GetParam();
    auto manager = std::make_shared<LayersManager>(context(), c.width, c.height);
    stage().addChild(manager);
    connections_ += manager->onVectorContentConvertionCompleted().add([this] { ++conversions_; });
    // Preparation has to come before the content is added, since the layers take the rasters when
    // they are built.
    if (prepared) manager->prepareVectorContent(testing::pictureRecord(prepared, c.colors));
    manager->addVectorContent(testing::pictureRecord(c.opened, c.colors));
    scheduler().step(16);
    // Needed even when the prepared picture is not the opened one, because its worker may still be
    // drawing.
    waitForTheWorker(*manager, scheduler());
    return manager;
  }
};

void expectSameImage(const platform::BitmapPtr& actual, const platform::BitmapPtr& expected,
                     const std::string& what) {
  // Both must exist or both be missing: a region drawn whole has no background, for example. A
  // failure here leaves only this helper, so the caller goes on to the next image.
  ASSERT_EQ(actual == nullptr, expected == nullptr) << what;
  if (actual) {
    EXPECT_TRUE(test::imagesMatch(actual->surface(), expected->surface(), 0, what));
  }
}

// Drawing ahead may change when the work is done but not a single pixel: the tolerance is 0 for
// masks, backgrounds and working surfaces alike. Both managers stand on the same stage, so the
// conversion count goes from 1 to 2.
TEST_P(LayersAheadTest, LayersBuiltFromRastersDrawnAheadAreThoseDrawnWhenBuilt) {
  const AheadCase c = GetParam();
  open(c.width, c.height);
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  const auto plain = build(nullptr);
  ASSERT_EQ(conversions_, 1);
  std::vector<LayerPtr> expected;
  for (const auto& child : plain->layersCont()->children()) {
    expected.push_back(std::static_pointer_cast<Layer>(child));
  }
  const auto ahead = build(c.prepared);
  ASSERT_EQ(conversions_, 2);
  ASSERT_EQ(ahead->layersCont()->numChildren(), static_cast<int>(expected.size()));
  for (const LayerPtr& want : expected) {
    const LayerPtr got = ahead->layer(want->name());
    ASSERT_TRUE(got) << want->name();
    EXPECT_EQ(got->x(), want->x()) << want->name();
    EXPECT_EQ(got->y(), want->y()) << want->name();
    EXPECT_EQ(got->layerWidth(), want->layerWidth()) << want->name();
    EXPECT_EQ(got->layerHeight(), want->layerHeight()) << want->name();
    ASSERT_EQ(got->maskBmd() == nullptr, want->maskBmd() == nullptr) << want->name();
    if (got->maskBmd()) {
      EXPECT_TRUE(test::imagesMatch(*got->maskBmd(), *want->maskBmd(), 0, want->name() + "-mask"));
    }
    expectSameImage(got->bkgnBmp(), want->bkgnBmp(), want->name() + "-background");
    expectSameImage(got->workingBmp(), want->workingBmp(), want->name() + "-working");
  }
}

// The 1080 x 2340 case covers a stage whose scale is not 1, where rounding could differ between
// the two ways of drawing.
INSTANTIATE_TEST_SUITE_P(
    Pictures, LayersAheadTest,
    ::testing::Values(AheadCase{"squares", "squares", 3, 720, 1280},
                      AheadCase{"sun", "sun", 3, 720, 1280}, AheadCase{"sun", "sun", 3, 1080, 2340},
                      // Drawn ahead for another picture: not used, the opened one is drawn.
                      AheadCase{"sun", "squares", 3, 720, 1280}));

TEST_F(LayersManagerTest, AWorkerSlowerThanTheSlideHoldsNoFrameOnTheWallClockAndOneOtherwise) {
  // On the wall clock the layers wait for a worker still drawing frame by frame, and no frame
  // waits for it. On a clock run at its owner's pace the first frame that needs the rasters
  // waits for them, so that a run gives the same frames every time.
  for (const bool wallClock : {true, false}) {
    SCOPED_TRACE(wallClock ? "wall clock" : "owner's clock");
    open(720, 1280);
    conversions_ = 0;
    scheduler().setFollowsWallClock(wallClock);
    BlinksManager::generateBlinks(context(), {0xFFFFFF});
    // The worker is held before it is started, so it cannot finish early and let the wall-clock
    // case pass by luck.
    PictureRasteriser::holdWorkers(true);
    // The worker is let go by the test once the frames have gone on, or by this thread after a
    // while: a frame that waits for it then ends (and the wall-clock case fails) rather than
    // hangs.
    std::mutex watch;
    std::condition_variable done;
    bool released = false;
    std::thread releaser([&] {
      // On the owner's clock the main thread is blocked inside step() and can never set the flag,
      // so this thread must let the worker go after 50 ms. The predicate also covers a
      // notification sent before the wait begins.
      std::unique_lock lock(watch);
      done.wait_for(lock, std::chrono::milliseconds(wallClock ? 10000 : 50),
                    [&] { return released; });
      PictureRasteriser::holdWorkers(false);
    });
    auto manager = std::make_shared<LayersManager>(context(), 720, 1280);
    stage().addChild(manager);
    connections_ +=
        manager->onVectorContentConvertionCompleted().add([this] { ++conversions_; });
    manager->prepareVectorContent(testing::pictureRecord("sun", 3));
    manager->addVectorContent(testing::pictureRecord("sun", 3));
    if (wallClock) {
      for (int i = 0; i < 10; ++i) scheduler().step(16);
      EXPECT_EQ(conversions_, 0) << "nothing is built before the worker is done";
      EXPECT_TRUE(manager->preparing());
    } else {
      scheduler().step(16);
      EXPECT_EQ(conversions_, 1) << "the first frame waited for the worker";
    }
    {
      // Set under the lock, so the change cannot fall between the other thread's look at the flag
      // and its going to sleep, which would cost the full ten seconds.
      const std::lock_guard lock(watch);
      released = true;
    }
    done.notify_all();
    // The thread uses the mutex, the condition and the flag by reference, so it must end before
    // they do. Keep the checks above as EXPECT: an ASSERT would return while the thread is still
    // joinable, and its destructor would then end the whole program.
    releaser.join();
    waitForTheWorker(*manager, scheduler());
    // Still one in both cases: the late rasters build the layers once, and the frames after that
    // do not build them again.
    EXPECT_EQ(conversions_, 1);
    EXPECT_GT(manager->layersCont()->numChildren(), 0);
    manager->dispose();
  }
}

// Preparing and adding both run into the bad file, but the failure must be signalled once and
// logged once, or the user would be told twice.
TEST_F(LayersManagerTest, AMissingOrBrokenArtFileDrawnAheadBuildsNothingAndSaysSoOnce) {
  struct Case {
    const char* picture;
    const char* text;  // the file's text; null for no file
    int logLines;
  };
  // A missing file is named by the files manager, a broken one by the worker that read it.
  const Case cases[] = {{"missing", nullptr, 1}, {"broken", "<svg", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    open(720, 1280);
    // Written after open(), which sets up the assets folder that this case will read.
    if (c.text)
      std::ofstream(assetsDir() / "art" / "pictures" / (std::string(c.picture) + ".svg")) << c.text;
    auto manager = std::make_shared<LayersManager>(context(), 720, 1280);
    stage().addChild(manager);
    conversions_ = 0;
    int failures = 0;
    connections_ += manager->onVectorContentConvertionCompleted().add([this] { ++conversions_; });
    connections_ += manager->onVectorContentFailed().add([&failures] { ++failures; });
    ::testing::internal::CaptureStderr();
    manager->prepareVectorContent(testing::pictureRecord(c.picture, 3));
    manager->addVectorContent(testing::pictureRecord(c.picture, 3));
    for (int i = 0; i < 5; ++i) scheduler().step(16);
    // The worker may be the one that writes the message, so the capture ends only once it has
    // finished; otherwise the line could be missed.
    waitForTheWorker(*manager, scheduler());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(conversions_, 0);
    EXPECT_EQ(failures, 1) << "the board is told, to say so to the user";
    EXPECT_EQ(manager->layersCont()->numChildren(), 0);
    // Every message ends with a newline, so counting newlines counts messages, and the text is
    // shown when the number is wrong.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logLines) << log;
    manager->dispose();
  }
}

}  // namespace
}  // namespace pimora
