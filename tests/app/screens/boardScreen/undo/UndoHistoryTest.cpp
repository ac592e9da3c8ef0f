#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/support/BoardTestSupport.h"
#include "model/vo/ColorVO.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/undo/UndoHistory.h"
#include "support/AllocationCounter.h"
#include "utils/managers/BlinksManager.h"
#include "utils/view/Layer.h"

namespace pimora {
namespace {

using platform::Point;
using platform::Surface;

/// The pixels of a surface, row by row.
std::vector<std::uint32_t> pixelsOf(const Surface& surface) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) out.push_back(surface.getPixel(x, y));
  }
  return out;
}

/// A 100 x 70 region with a full mask on the stage at (10, 20), recorded by a history.
class UndoHistoryTest : public testing::BoardTest {
 protected:
  UndoHistoryTest() {
    open();
    layer_ = std::make_shared<Layer>(context(), 100, 70);
    layer_->setPosition(10, 20);
    layer_->addManualyMask(false);
    stage().addChild(layer_);
    layer_->setChangeRecorder(&history_);
    color_ = std::make_shared<ColorVO>();
  }
  ~UndoHistoryTest() override { layer_->setChangeRecorder(nullptr); }

  /// A grain of `side` pixels with its top-left corner at layer pixel (x, y).
  void grain(int x, int y, int side = 6, std::uint32_t argb = 0xFFCC3366) {
    layer_->draw(Surface::filled(side, side, argb), Point{10.0 + x, 20.0 + y});
  }
  std::vector<std::uint32_t> now() const { return pixelsOf(*layer_->bitmapData()); }

  std::shared_ptr<Layer> layer_;
  UndoHistory history_;
  ColorVOPtr color_;
};

TEST_F(UndoHistoryTest, UndoWritesBackExactlyThePixelsBeforeEachStep) {
  struct Step {
    std::vector<Point> grains;  // layer pixels
    std::uint32_t argb;
  };
  // A first stroke on the empty region, a second over it and across the edges (cut there),
  // and a half-transparent third one over both.
  const std::vector<Step> steps = {
      {{{5, 5}, {30, 8}, {33, 40}}, 0xFFCC3366},
      {{{7, 7}, {96, 66}, {-3, -3}, {64, 31}}, 0xFF3366CC},
      {{{6, 6}, {31, 9}}, 0x80408020},
  };
  std::vector<std::vector<std::uint32_t>> before;
  for (const Step& step : steps) {
    before.push_back(now());
    history_.begin(UndoStepKind::Stroke, color_);
    for (const Point& p : step.grains)
      grain(static_cast<int>(p.x), static_cast<int>(p.y), 6, step.argb);
  }
  EXPECT_NE(now(), before.back());
  for (std::size_t i = steps.size(); i-- > 0;) {
    ASSERT_TRUE(history_.undo());
    EXPECT_EQ(now(), before[i]) << "after undoing step " << i;
  }
  EXPECT_FALSE(history_.undo());
  EXPECT_FALSE(history_.canUndo());
}

TEST_F(UndoHistoryTest, AStepKeepsOnlyTheTilesItTouchedAndEmptyOnesCostNoPixels) {
  // Four grains in two tiles of an empty region: two tiles, no pixels kept.
  history_.begin(UndoStepKind::Stroke, color_);
  grain(2, 2);
  grain(10, 10);
  grain(40, 3);
  grain(45, 8);
  history_.end();
  EXPECT_EQ(history_.tiles(), 2u);
  EXPECT_EQ(history_.bytes(), 0u);
  // A grain across the corner of four painted tiles keeps those four, each once.
  history_.begin(UndoStepKind::Stroke, color_);
  grain(29, 29, 6);
  grain(30, 30, 6);
  history_.end();
  EXPECT_EQ(history_.tiles(), 2u + 4u);
  EXPECT_EQ(history_.bytes(), UndoHistory::TILE_BYTES * 2)
      << "only the two tiles holding earlier glitter have pixels to keep";
  // Far below what the whole region's surfaces would take.
  EXPECT_LT(history_.bytes(), 100u * 70u * 4u);
  EXPECT_EQ(history_.size(), 2u);
}

TEST_F(UndoHistoryTest, KeepsAtLeastTwentyStepsAndDropsTheOldestBeyondItsLimit) {
  const std::size_t made = UndoHistory::MAX_STEPS + 5;
  for (std::size_t i = 0; i < made; ++i) {
    history_.begin(UndoStepKind::Stroke, color_);
    grain(static_cast<int>(i * 2 % 90), static_cast<int>(i * 3 % 60));
  }
  history_.end();
  EXPECT_GE(UndoHistory::MAX_STEPS, 20u);
  EXPECT_EQ(history_.size(), UndoHistory::MAX_STEPS);
  std::size_t undone = 0;
  while (history_.undo()) ++undone;
  EXPECT_EQ(undone, UndoHistory::MAX_STEPS);
  // The five oldest grains stay: their steps were dropped.
  EXPECT_NE(now(), pixelsOf(Surface(100, 70)));
}

TEST_F(UndoHistoryTest, AStepThatChangedNothingIsNotKept) {
  history_.begin(UndoStepKind::Stroke, color_);
  grain(200, 200);  // outside the region
  history_.end();
  EXPECT_EQ(history_.size(), 0u);
  EXPECT_FALSE(history_.canUndo());
}

TEST_F(UndoHistoryTest, ACompletionJoinsTheAutofillThatCausedIt) {
  EXPECT_TRUE(history_.begin(UndoStepKind::Autofill, color_));
  grain(1, 1);
  EXPECT_FALSE(history_.begin(UndoStepKind::Completion, color_));
  grain(50, 50);
  history_.end();
  EXPECT_EQ(history_.size(), 1u);
  // After a stroke the completion is a step of its own.
  EXPECT_TRUE(history_.begin(UndoStepKind::Stroke, color_));
  grain(70, 10);
  EXPECT_TRUE(history_.begin(UndoStepKind::Completion, color_));
  grain(80, 40);
  history_.end();
  EXPECT_EQ(history_.size(), 3u);
}

TEST_F(UndoHistoryTest, UndoGivesTheColourItsMarkAndProgressBackAndTheBlinksToThePool) {
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  auto blinkLayer = std::make_shared<Layer>(context(), 100, 70);
  stage().addChild(blinkLayer);
  blinkLayer->setChangeRecorder(&history_);
  color_->filled = false;
  color_->progress = 42;
  history_.begin(UndoStepKind::Completion, color_);
  grain(3, 3);
  BlinkPtr blink = BlinksManager::blink();
  ASSERT_TRUE(blink);
  blinkLayer->addBlink(blink, {15, 25});
  color_->filled = true;
  color_->progress = 100;
  const std::size_t inUse = BlinksManager::inUseCount();
  const auto undone = history_.undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->kind, UndoStepKind::Completion);
  EXPECT_EQ(undone->layer, layer_);
  EXPECT_FALSE(color_->filled);
  EXPECT_EQ(color_->progress, 42);
  EXPECT_EQ(blink->parent(), nullptr);
  EXPECT_EQ(BlinksManager::inUseCount(), inUse - 1);
  blinkLayer->setChangeRecorder(nullptr);
}

TEST_F(UndoHistoryTest, AStrokeLongerThanThePoolListsEachBlinkOnceWithoutAllocating) {
  BlinksManager::generateBlinks(context(), {0xFFFFFF});
  auto blinkLayer = std::make_shared<Layer>(context(), 100, 70);
  stage().addChild(blinkLayer);
  blinkLayer->setChangeRecorder(&history_);
  // Placed before the stroke: the dry pool retires it and lends it again during the stroke,
  // so taking the stroke back takes it too.
  const BlinkPtr before = BlinksManager::blink();
  ASSERT_TRUE(before);
  blinkLayer->addBlink(before, {5, 5});

  history_.begin(UndoStepKind::Stroke, color_);
  std::size_t placed = 0;
  const pimora::test::AllocationScope scope;
  // Three times the pool: once it is dry, each second request gets the oldest blink back
  // and places it again in the same step.
  for (unsigned i = 0; i < 3 * BlinksManager::BLINKS_NO; ++i) {
    if (BlinkPtr blink = BlinksManager::blink()) {
      blinkLayer->addBlink(blink, {static_cast<double>(10 + i % 80), 30});
      ++placed;
    }
  }
  EXPECT_EQ(scope.count(), 0u) << "a step keeps room for every blink of the pool";
  ASSERT_GT(placed, std::size_t{BlinksManager::BLINKS_NO});
  ASSERT_GE(BlinksManager::inUseCount(), std::size_t{BlinksManager::BLINKS_NO} - 1);
  ASSERT_TRUE(history_.canUndo());

  ASSERT_TRUE(history_.undo());
  EXPECT_EQ(BlinksManager::inUseCount(), 0u);
  EXPECT_EQ(BlinksManager::pooledCount(), std::size_t{BlinksManager::BLINKS_NO});
  EXPECT_EQ(blinkLayer->blinksCont()->numChildren(), 0);
  blinkLayer->setChangeRecorder(nullptr);
}

}  // namespace
}  // namespace pimora
