/*
 * Runs an activity's slide-in and slide-out on a scheduler that the tests advance by hand,
 * checking its x along the way. The transitions travel in the activity's intent: direction, ease,
 * time in seconds, delay and index. An in-transition starts one screen width to the side and ends
 * at 0; an out-transition starts at 0, and at its end the activity is detached and disposed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/support/AppTestSupport.h"
#include "platform/anim/Ease.h"
#include "utils/view/Activity.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

using testing::AppTest;

// Equals the width given to the context and to `ScaleManager` in the fixture, so a full slide
// covers exactly this distance.
constexpr double kW = 720;

class ActivityTransitionTest : public AppTest {
 protected:
  // The context's assets come from an empty temporary folder, since these tests need no asset
  // files.
  ActivityTransitionTest() {
    makeContext(720, 1280, assets_.path());
    ScaleManager::setupScaleManager(720, 1280);
  }

  /// An activity whose intent carries the given in- and out-transitions.
  static std::shared_ptr<Activity> activityWith(TransitionVO in, TransitionVO out = {}) {
    auto activity = std::make_shared<Activity>();
    activity->setIntent(std::make_shared<Intent>(nullptr, "test.Activity", in, out));
    return activity;
  }

  testing::TempDir assets_;
};

// Expected x at the two far ends of a slide; the resting place between them is 0 for both
// transitions.
struct DirectionCase {
  unsigned direction;
  double inStartX;
  double outEndX;
};

// The vertical directions expect 0 in both columns because only x is checked here. A slide from
// left to right enters from -720 and leaves towards 720.
const DirectionCase kDirections[] = {
    {TransitionDirection::NONE, 0, 0},
    {TransitionDirection::LEFT_TO_RIGHT, -kW, kW},
    {TransitionDirection::RIGHT_TO_LEFT, kW, -kW},
    {TransitionDirection::UP_TO_DOWN, 0, 0},
    {TransitionDirection::DOWN_TO_UP, 0, 0},
};

TEST_F(ActivityTransitionTest, PretransitionPlacesTheActivityWhileDetached) {
  for (const DirectionCase& c : kDirections) {
    auto activity = activityWith({c.direction, platform::eases::linear});
    // An arbitrary start value, so that the rows expecting 0 prove that x was really written.
    activity->setX(123);
    activity->doPretransitionIn();
    EXPECT_DOUBLE_EQ(activity->x(), c.inStartX) << "direction " << c.direction;
    EXPECT_EQ(activity->stage(), nullptr);
  }
}

TEST_F(ActivityTransitionTest, TransitionInSlidesToZeroAndCompletes) {
  for (const DirectionCase& c : kDirections) {
    SCOPED_TRACE(c.direction);
    auto activity = activityWith({c.direction, platform::eases::linear, 1, 0});
    stage().addChild(activity);
    activity->doTransitionIn();
    EXPECT_DOUBLE_EQ(activity->x(), c.inStartX);
    EXPECT_FALSE(activity->transitionInCompleted());

    // Halfway through a linear one-second slide, so from -720 the activity should be at -360.
    scheduler().runFor(500);
    EXPECT_NEAR(activity->x(), c.inStartX / 2, 1e-6);
    EXPECT_FALSE(activity->transitionInCompleted());

    // Brings the total to 1020 ms, 20 ms past the end, so the check does not hang on the final
    // step landing exactly on one second.
    scheduler().runFor(520);
    EXPECT_DOUBLE_EQ(activity->x(), 0);
    EXPECT_TRUE(activity->transitionInCompleted());
    stage().removeChild(activity.get());
  }
}

TEST_F(ActivityTransitionTest, TransitionOutMovesThenDetachesAndDisposes) {
  for (const DirectionCase& c : kDirections) {
    SCOPED_TRACE(c.direction);
    auto activity = activityWith({}, {c.direction, platform::eases::linear, 1, 0});
    stage().addChild(activity);
    activity->doTransitionOut();

    scheduler().runFor(500);
    EXPECT_NEAR(activity->x(), c.outEndX / 2, 1e-6);
    // The activity has to stay on the stage while it moves; detaching comes only with the end of
    // the tween.
    EXPECT_EQ(activity->parent(), &stage());

    scheduler().runFor(520);
    EXPECT_DOUBLE_EQ(activity->x(), c.outEndX);
    EXPECT_EQ(activity->parent(), nullptr);
    EXPECT_TRUE(activity->disposed());
  }
}

TEST_F(ActivityTransitionTest, TransitionsUseTheirEase) {
  auto activity = activityWith({TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut});
  stage().addChild(activity);
  activity->doTransitionIn();
  scheduler().runFor(250);
  // On whole pixels: the eased place rounded.
  EXPECT_DOUBLE_EQ(activity->x(), std::round(kW * (1 - platform::eases::quintInOut(0.25))));
  // The standard quintic in-out ease gives 16 x 0.25^5 = 0.015625 here, so 720 x 0.984375 = 708.75
  // would be shown at 709, well above the limit of 648.
  EXPECT_GT(activity->x(), kW * 0.9) << "a quintic ease barely moves in its first quarter";
}

TEST_F(ActivityTransitionTest, SlidesMoveByWholePixelsAndFollowTheEase) {
  auto in = activityWith({TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut});
  stage().addChild(in);
  in->doTransitionIn();
  auto out = activityWith({}, {TransitionDirection::LEFT_TO_RIGHT, platform::eases::linear});
  stage().addChild(out);
  out->doTransitionOut();
  double lastIn = kW, lastOut = 0;
  // Stops one frame short of a second, because the outgoing activity is detached and disposed at
  // the end.
  for (int frame = 1; frame <= 59; ++frame) {
    scheduler().runFor(1000.0 / 60);
    const double t = frame / 60.0;
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(in->x(), std::round(in->x()));
    // Rounding moves a value by at most half a pixel; the extra 1e-6 absorbs floating-point error.
    EXPECT_NEAR(in->x(), kW * (1 - platform::eases::quintInOut(t)), 0.5 + 1e-6);
    EXPECT_LE(in->x(), lastIn) << "never back";
    EXPECT_EQ(out->x(), std::round(out->x()));
    EXPECT_NEAR(out->x(), kW * t, 0.5 + 1e-6);
    EXPECT_GE(out->x(), lastOut);
    lastIn = in->x();
    lastOut = out->x();
  }
}

TEST_F(ActivityTransitionTest, DelayHoldsTheStartOfTheTween) {
  auto activity =
      activityWith({}, {TransitionDirection::LEFT_TO_RIGHT, platform::eases::linear, 1, 0.1});
  stage().addChild(activity);
  activity->doTransitionOut();
  // The delay of 0.1 s is used up first, and x is still 0. After 600 ms more the tween is at 0.6,
  // so x is 432. The last 420 ms pass the end at 1100 ms in total.
  scheduler().runFor(100);
  EXPECT_DOUBLE_EQ(activity->x(), 0);
  scheduler().runFor(600);
  EXPECT_NEAR(activity->x(), kW * 0.6, 1e-6);
  scheduler().runFor(420);
  EXPECT_EQ(activity->parent(), nullptr);
}

TEST_F(ActivityTransitionTest, ZeroTimeTransitionsEndAtOnce) {
  // The last three values are time, delay and index. With no time and no delay the result must be
  // there when the call returns, as the scheduler is not run at all.
  auto in = activityWith({TransitionDirection::RIGHT_TO_LEFT, platform::eases::linear, 0, 0, 0});
  stage().addChild(in);
  in->doTransitionIn();
  EXPECT_DOUBLE_EQ(in->x(), 0);
  EXPECT_TRUE(in->transitionInCompleted());

  auto out = activityWith({}, {TransitionDirection::RIGHT_TO_LEFT, platform::eases::linear, 0, 0});
  stage().addChild(out);
  out->doTransitionOut();
  EXPECT_DOUBLE_EQ(out->x(), -kW);
  EXPECT_EQ(out->parent(), nullptr);
  EXPECT_TRUE(out->disposed());
}

TEST_F(ActivityTransitionTest, TheOnlyOwnerMayBeTheParentDuringTheOutTransition) {
  // The inner scope drops the test's own reference, so from there the activity lives on through
  // the stage. Once the slide ends, nothing else may hold it, a finished tween included.
  std::weak_ptr<Activity> weak;
  {
    auto activity = activityWith({}, {TransitionDirection::LEFT_TO_RIGHT, platform::eases::linear});
    stage().addChild(activity);
    activity->doTransitionOut();
    weak = activity;
  }
  EXPECT_FALSE(weak.expired());
  scheduler().runFor(1100);
  EXPECT_TRUE(weak.expired()) << "detached at the end and released";
}

TEST_F(ActivityTransitionTest, DisposingStopsARunningTransition) {
  auto activity = activityWith({TransitionDirection::RIGHT_TO_LEFT, platform::eases::linear});
  stage().addChild(activity);
  activity->doTransitionIn();
  scheduler().runFor(500);
  // Removal from the stage disposes the activity, which must stop the tween: x stays where it was
  // and the transition never counts as completed.
  stage().removeChild(activity.get());
  const double x = activity->x();
  scheduler().runFor(1000);
  EXPECT_DOUBLE_EQ(activity->x(), x);
  EXPECT_FALSE(activity->transitionInCompleted());
}

TEST_F(ActivityTransitionTest, WithoutAnIntentNothingMoves) {
  auto activity = std::make_shared<Activity>();
  activity->setX(50);
  // With no intent the pretransition falls back to x = 0, so the 50 set before is not kept.
  activity->doPretransitionIn();
  EXPECT_DOUBLE_EQ(activity->x(), 0);
}

}  // namespace
}  // namespace pimora
