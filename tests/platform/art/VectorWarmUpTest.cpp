/*
 * Checks VectorWarmUp, which draws vector nodes ahead of need, spread over scheduler steps, at the
 * scale of their place on the stage. Each test builds a tree under one screen, starts a warm-up on
 * it, steps the scheduler and reads renderedScale(), where 0 means still undrawn. done() and
 * pendingTimers() show that a finished or stopped warm-up leaves nothing scheduled.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/art/SvgDocument.h"
#include "platform/art/VectorNode.h"
#include "platform/art/VectorWarmUp.h"
#include "platform/core/Scheduler.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

// Holds a 200 px stage with a screen at scale 2 and a panel as the screen's first child, so a node
// right under the screen shows at 2 and one in the panel at 2 times the panel's own scale.
class VectorWarmUpTest : public ::testing::Test {
 protected:
  VectorWarmUpTest() {
    EXPECT_TRUE(doc_->loadFile(PIMORA_TEST_FIXTURES "/art/offset.svg"));
    stage_->addChild(screen_);
    screen_->setScale(2);  // the screen is shown at twice its size
    screen_->addChild(panel_);
  }
  std::shared_ptr<VectorNode> node() {
    return std::make_shared<VectorNode>(doc_, std::vector<std::string>{"moved"}, Matrix{});
  }

  std::shared_ptr<SvgDocument> doc_ = std::make_shared<SvgDocument>();
  StagePtr stage_ = Stage::create(200, 200);
  ContainerPtr screen_ = std::make_shared<Container>();
  ContainerPtr panel_ = std::make_shared<Container>();
  Scheduler scheduler_;
};

TEST_F(VectorWarmUpTest, DrawsOneNodeAFrameAtTheScaleItIsShownAtAndPassesOverTheHidden) {
  const auto first = node();
  const auto hidden = node();
  const auto nested = node();
  const auto drawn = node();
  screen_->addChild(first);
  hidden->setVisible(false);
  screen_->addChild(hidden);
  // The scales multiply down the tree: 2 * 1.5 gives the 3 expected below.
  panel_->setScale(1.5);
  panel_->addChild(nested);
  screen_->addChild(drawn);
  drawn->renderContent(2);
  const Surface* drawnBefore = drawn->renderContent(2).surface;

  // In drawing order: the panel (the screen's first child) and its node, then the others.
  VectorWarmUp warmUp(scheduler_, *screen_);
  EXPECT_EQ(nested->renderedScale(), 0) << "nothing is drawn in the frame that asks";
  scheduler_.step(16);
  EXPECT_DOUBLE_EQ(nested->renderedScale(), 3) << "the scale of its place on the stage";
  EXPECT_EQ(first->renderedScale(), 0);
  scheduler_.step(16);
  EXPECT_DOUBLE_EQ(first->renderedScale(), 2);
  // The hidden and the already drawn node are still waiting in line; the third step passes over
  // both and ends the warm-up.
  EXPECT_FALSE(warmUp.done());
  scheduler_.step(16);
  EXPECT_EQ(hidden->renderedScale(), 0);
  EXPECT_TRUE(warmUp.done());
  EXPECT_EQ(drawn->renderContent(2).surface, drawnBefore) << "a drawn node is left as it is";
  EXPECT_EQ(scheduler_.pendingTimers(), 0U);
}

TEST_F(VectorWarmUpTest, NodesGoneOrOffTheStageAreLeftNodesAddedLaterOnlyWhenAskedAndStoppingEndsIt) {
  auto gone = node();
  const auto off = node();
  const auto later = node();
  screen_->addChild(gone);
  screen_->addChild(off);
  screen_->addChild(later);
  VectorWarmUp warmUp(scheduler_, *screen_);
  screen_->removeChild(gone.get());
  // The node has now been let go by both the tree and the test, while `off` stays alive but has no
  // stage. The warm-up was started before, so it has to cope with both.
  gone.reset();
  screen_->removeChild(off.get());
  // Nodes passed over don't use up the step: `later` is drawn in this same frame although it
  // stands third.
  scheduler_.step(16);
  EXPECT_EQ(off->renderedScale(), 0);
  EXPECT_DOUBLE_EQ(later->renderedScale(), 2) << "the frame's node is the next one still shown";

  // Asked again once the root holds more, it draws what came since.
  EXPECT_TRUE(warmUp.done());
  const auto added = node();
  panel_->addChild(added);
  // A finished warm-up doesn't watch the tree; add() has to be called to start it again.
  warmUp.add(*panel_);
  scheduler_.step(16);
  EXPECT_DOUBLE_EQ(added->renderedScale(), 2);

  const auto another = node();
  screen_->addChild(another);
  VectorWarmUp stopped(scheduler_, *screen_);
  // Stopped before its first step, it must draw nothing and also take its timer off the scheduler.
  stopped.stop();
  scheduler_.step(16);
  EXPECT_EQ(another->renderedScale(), 0);
  EXPECT_EQ(scheduler_.pendingTimers(), 0U);
}

TEST_F(VectorWarmUpTest, AHiddenScreenIsWarmedUpOnTheStageOnlyAndUntilItShows) {
  const auto onStage = node();
  const auto hiddenInside = node();
  const auto below = node();
  const auto later = node();
  screen_->addChild(onStage);
  hiddenInside->setVisible(false);
  screen_->addChild(hiddenInside);
  // The drawing sits at y = 50 in its node, so its top lands at (150 + 50) * 2 = 400 on the stage.
  below->setY(150);  // at twice the size, below the 200 px stage
  screen_->addChild(below);
  screen_->addChild(later);
  screen_->setVisible(false);  // kept hidden under a screen that leaves

  VectorWarmUp plain(scheduler_, *screen_, 4);
  // This one draws a single node a step, onStage and then later, and its last argument lets it
  // work under a hidden root. That `later` is still undrawn after one step also shows that `plain`
  // did nothing.
  VectorWarmUp whileHidden(scheduler_, *screen_, 1, true);
  scheduler_.step(16);
  EXPECT_TRUE(plain.done()) << "without the option a hidden screen is passed over";
  EXPECT_DOUBLE_EQ(onStage->renderedScale(), 2) << "drawn at the scale it will show at";
  EXPECT_EQ(later->renderedScale(), 0);
  scheduler_.step(16);
  EXPECT_EQ(hiddenInside->renderedScale(), 0) << "a node hidden in the screen stays undrawn";
  EXPECT_EQ(below->renderedScale(), 0) << "off the stage: left for the renderer";
  EXPECT_DOUBLE_EQ(later->renderedScale(), 2);
  EXPECT_TRUE(whileHidden.done());

  // Once the screen shows, the renderer draws what comes into view: the warm-up stops.
  const auto added = node();
  screen_->addChild(added);
  // The request is made while the screen is hidden, but the screen shows before the next step, so
  // the request is dropped undrawn.
  whileHidden.add(*screen_);
  screen_->setVisible(true);
  scheduler_.step(16);
  EXPECT_EQ(added->renderedScale(), 0);
  EXPECT_TRUE(whileHidden.done());
  EXPECT_EQ(scheduler_.pendingTimers(), 0U);
}

}  // namespace
}  // namespace pimora::platform
