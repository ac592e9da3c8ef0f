/*
 * Drives a TweenEngine through a Scheduler whose time moves only when a test steps it, so each
 * value can be worked out exactly. Tweens write into FakeTarget objects, and callbacks append to
 * logs or counters that show what ran and in which order. The tests cover timing, delays and
 * repeats first, then killing and completing, also from inside callbacks, and finally lifetimes:
 * dead targets, released callbacks and a destroyed engine. Tween durations and delays are in
 * seconds, while the scheduler counts milliseconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/FakeTarget.h"
#include "platform/anim/TweenEngine.h"
#include "support/AllocationCounter.h"
#include "platform/core/Scheduler.h"

namespace pimora::platform {
namespace {

constexpr TweenProperty X = TweenProperty::X;
constexpr TweenProperty Alpha = TweenProperty::Alpha;

// Frame times are absolute, so within one test they must go up. However far apart two times are,
// the gap is covered by a single step, which is how tests jump over the end of a delay or a run.
class TweenEngineTest : public ::testing::Test {
 protected:
  /// Runs one frame ending at the absolute time ms.
  void frameAt(double ms) { scheduler.step(ms - scheduler.now()); }

  // Must stay declared before the engine, which is built from it, so that it is also destroyed
  // after it.
  Scheduler scheduler;
  TweenEngine engine{scheduler};
  std::shared_ptr<FakeTarget> target = std::make_shared<FakeTarget>();
};

TEST_F(TweenEngineTest, ValuesFollowTheEaseOverVirtualTime) {
  target->values[Alpha] = 1;
  TweenPtr linear = engine.to(target, 1, {{X, 100}, {Alpha, 0}});
  auto other = std::make_shared<FakeTarget>();
  TweenOptions options;
  options.ease = eases::quadIn;
  engine.to(other, 2, {{X, -40}}, options);

  frameAt(500);
  EXPECT_DOUBLE_EQ(target->x(), 50);
  EXPECT_DOUBLE_EQ(target->tweenValue(Alpha), 0.5);
  // At 500 of 2000 ms the progress is 0.25, and quadIn squares it to 0.0625, so x is -2.5.
  EXPECT_DOUBLE_EQ(other->x(), -40 * 0.0625);
  EXPECT_TRUE(linear->active());

  frameAt(1000);
  EXPECT_EQ(target->x(), 100);
  EXPECT_FALSE(linear->active());
  frameAt(2000);
  EXPECT_EQ(other->x(), -40);
  EXPECT_EQ(engine.count(), 0u);
}

// A start value taken when to() is called would be 0 here and would throw away the move to 10 made
// during the delay.
TEST_F(TweenEngineTest, StartValuesAreReadWhenTheDelayHasPassed) {
  TweenOptions options;
  options.delay = 0.5;
  engine.to(target, 1, {{X, 100}}, options);

  frameAt(400);
  EXPECT_EQ(target->x(), 0);
  target->values[X] = 10;  // moved by someone else before the tween starts
  frameAt(450);
  EXPECT_EQ(target->x(), 10);
  frameAt(1000);
  // The frame jumps from 450 to 1000 ms, across the end of the delay at 500. The 500 ms left over
  // count towards the run, so x is halfway from 10 to 100, at 55.
  EXPECT_DOUBLE_EQ(target->x(), 10 + 90 * 0.5);
  frameAt(1500);
  EXPECT_EQ(target->x(), 100);
}

// Both callbacks run before to() returns, so they must not rely on the returned handle, which has
// not been assigned yet.
TEST_F(TweenEngineTest, ZeroTimeEndsInsideTo) {
  std::vector<std::string> log;
  TweenOptions options;
  options.onUpdate = [&] { log.push_back("update " + std::to_string(int(target->x()))); };
  options.onComplete = [&] { log.push_back("complete"); };
  TweenPtr tween = engine.to(target, 0, {{X, 7}}, options);

  EXPECT_EQ(log, (std::vector<std::string>{"update 7", "complete"}));
  EXPECT_FALSE(tween->active());
  EXPECT_EQ(engine.count(), 0u);
}

TEST_F(TweenEngineTest, ZeroTimeWithADelayEndsWhenTheDelayHasPassed) {
  bool done = false;
  TweenOptions options;
  options.delay = 0.2;
  options.onComplete = [&] { done = true; };
  engine.to(target, 0, {{X, 7}}, options);
  EXPECT_FALSE(done);
  frameAt(100);
  EXPECT_EQ(target->x(), 0);
  frameAt(200);
  EXPECT_EQ(target->x(), 7);
  EXPECT_TRUE(done);
}

// One row of the repeat table. repeat counts the extra runs after the first, samples must be in
// rising time order and lie before completion, and endMs may be later than the real end.
struct RepeatCase {
  int repeat;
  bool yoyo;
  std::vector<std::pair<double, double>> samples;  // (ms, x)
  double endX;
  double endMs;
};

class TweenRepeatTest : public TweenEngineTest, public ::testing::WithParamInterface<RepeatCase> {};

// With repeat 1 and yoyo, 1250 ms is a quarter into the backward run, so x is 75, and the tween
// ends at 0. With repeat 2 the third run goes forward again and ends at 100; its last frame at
// 3100 ms overshoots the end at 3000. Yoyo without repeats changes nothing.
TEST_P(TweenRepeatTest, RunsAreRepeatedAndYoyoRunsGoBackwards) {
  const RepeatCase& c = GetParam();
  int completions = 0;
  TweenOptions options;
  options.repeat = c.repeat;
  options.yoyo = c.yoyo;
  options.onComplete = [&] { ++completions; };
  engine.to(target, 1, {{X, 100}}, options);

  for (const auto& [ms, x] : c.samples) {
    frameAt(ms);
    EXPECT_DOUBLE_EQ(target->x(), x) << "at " << ms;
    EXPECT_EQ(completions, 0) << "at " << ms;
  }
  frameAt(c.endMs);
  EXPECT_EQ(target->x(), c.endX);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenRepeatTest,
    ::testing::Values(
        RepeatCase{0, true, {{250, 25}, {750, 75}}, 100, 1000},
        RepeatCase{1, false, {{250, 25}, {1250, 25}, {1750, 75}}, 100, 2000},
        RepeatCase{1, true, {{250, 25}, {1000, 100}, {1250, 75}, {1750, 25}}, 0, 2000},
        RepeatCase{2, true, {{250, 25}, {1250, 75}, {2250, 25}, {2750, 75}}, 100, 3100}));

TEST_F(TweenEngineTest, EndlessRepeatKeepsGoingAndCompletesAtTheEndOfAForwardRun) {
  TweenOptions options;
  options.repeat = -1;
  options.yoyo = true;
  bool done = false;
  options.onComplete = [&] { done = true; };
  TweenPtr tween = engine.to(target, 1, {{X, 100}}, options);
  // Eleven whole runs fit into 11,000 ms, so one frame skips them all and lands a quarter into a
  // backward run, at 100 - 25 = 75.
  frameAt(11'250);  // the twelfth run: backwards
  EXPECT_DOUBLE_EQ(target->x(), 75);
  EXPECT_TRUE(tween->active());

  // An endless tween has no last run to take its end value from, so completing it gives the
  // forward end, even in the middle of a backward run.
  tween->complete();
  EXPECT_EQ(target->x(), 100);
  EXPECT_TRUE(done);
  EXPECT_EQ(engine.count(), 0u);
}

TEST_F(TweenEngineTest, OnUpdateRunsAfterEachApply) {
  std::vector<double> seen;
  TweenOptions options;
  options.onUpdate = [&] { seen.push_back(target->x()); };
  engine.to(target, 0.5, {{X, 100}}, options);
  frameAt(100);
  frameAt(300);
  frameAt(600);
  frameAt(700);
  // The frame at 600 ms passes the end at 500 and still reports the exact end value; the one at
  // 700 finds no tween left to update.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[0], 20);
  EXPECT_DOUBLE_EQ(seen[1], 60);
  EXPECT_EQ(seen[2], 100);
}

TEST_F(TweenEngineTest, ValueTweensCallTheirSetter) {
  std::vector<double> seen;
  engine.value(10, 20, 1, [&](double v) { seen.push_back(v); });
  // With zero time the setter is called once, with the end value, before value() returns, so 4 is
  // logged ahead of anything from the first tween.
  engine.value(3, 4, 0, [&](double v) { seen.push_back(v); });  // ends at once
  ASSERT_EQ(seen, (std::vector<double>{4}));
  frameAt(500);
  frameAt(1000);
  EXPECT_EQ(seen, (std::vector<double>{4, 15, 20}));
}

// Unlike a zero-time tween, a call with zero delay waits for the next frame, so code after
// delayedCall() can count on running first.
TEST_F(TweenEngineTest, DelayedCallNeverRunsInsideTheCall) {
  std::vector<std::string> log;
  engine.delayedCall(0, [&] { log.push_back("zero"); });
  engine.delayedCall(0.5, [&] { log.push_back("half"); });
  EXPECT_TRUE(log.empty());
  frameAt(16);
  EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
  frameAt(490);
  EXPECT_EQ(log.size(), 1u);
  frameAt(510);
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "half"}));
}

TEST_F(TweenEngineTest, KillDuringAnotherTweensCompletion) {
  auto other = std::make_shared<FakeTarget>();
  bool otherDone = false;
  TweenPtr second;
  TweenOptions first;
  // second is still empty when this lambda is made. Capturing it by reference works because the
  // callback runs only after the assignment below.
  first.onComplete = [&] { second->kill(); };
  engine.to(target, 1, {{X, 100}}, first);
  TweenOptions options;
  options.onComplete = [&] { otherDone = true; };
  second = engine.to(other, 1, {{X, 100}}, options);

  frameAt(500);
  frameAt(1000);  // both end in this frame; the first kills the second before it applies

  EXPECT_EQ(target->x(), 100);
  // The value from the 500 ms frame stays, because a killed tween neither applies its end value
  // nor calls onComplete.
  EXPECT_DOUBLE_EQ(other->x(), 50);
  EXPECT_FALSE(otherDone);
  EXPECT_EQ(engine.count(), 0u);
}

// The new tween gets no time from the frame that started it. It begins at 100 when that frame ends
// at 1000 ms, so it is halfway down at 1500.
TEST_F(TweenEngineTest, TweenStartedInACompletionRunsFromTheNextFrame) {
  TweenOptions first;
  first.onComplete = [&] { engine.to(target, 1, {{X, 0}}); };
  engine.to(target, 1, {{X, 100}}, first);
  frameAt(1000);
  EXPECT_EQ(target->x(), 100);
  EXPECT_EQ(engine.count(), 1u);
  frameAt(1500);
  EXPECT_DOUBLE_EQ(target->x(), 50);
  frameAt(2000);
  EXPECT_EQ(target->x(), 0);
}

// Callbacks reach their own tween through handles captured by reference. Killing from onUpdate
// stops everything after that first update, while completing from onUpdate must still run
// onComplete just once, even though that callback tries to end the tween again.
TEST_F(TweenEngineTest, TweenMayKillOrCompleteItselfFromItsCallbacks) {
  auto a = std::make_shared<FakeTarget>();
  auto b = std::make_shared<FakeTarget>();
  int aUpdates = 0, aDone = 0, bDone = 0;
  TweenPtr killer, completer;
  TweenOptions kill;
  kill.onUpdate = [&] {
    ++aUpdates;
    killer->kill();
  };
  kill.onComplete = [&] { ++aDone; };
  killer = engine.to(a, 1, {{X, 100}}, kill);
  TweenOptions complete;
  complete.onUpdate = [&] { completer->complete(); };
  complete.onComplete = [&] {
    ++bDone;
    completer->kill();  // already over: nothing
    completer->complete();
  };
  completer = engine.to(b, 1, {{X, 100}}, complete);

  frameAt(250);
  frameAt(500);

  EXPECT_EQ(aUpdates, 1);
  EXPECT_EQ(aDone, 0);
  EXPECT_DOUBLE_EQ(a->x(), 25);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(b->x(), 100);
  EXPECT_EQ(engine.count(), 0u);
}

TEST_F(TweenEngineTest, DeadTargetEndsTheTweenSilently) {
  bool done = false;
  TweenOptions options;
  options.onComplete = [&] { done = true; };
  TweenPtr running = engine.to(target, 1, {{X, 100}}, options);
  auto waiting = std::make_shared<FakeTarget>();
  options.delay = 1;
  TweenPtr delayed = engine.to(waiting, 1, {{X, 100}}, options);

  frameAt(500);
  const FakeTarget* gone = target.get();
  // The test holds the last owning pointer, so this destroys the target. It works only because the
  // engine does not keep its targets alive.
  target.reset();
  waiting.reset();
  frameAt(600);
  EXPECT_FALSE(running->active());
  EXPECT_FALSE(delayed->active());
  EXPECT_FALSE(engine.isTweening(gone));  // a dead key is only compared, never read
  engine.killTweensOf(gone);
  // Far enough to pass both planned ends, 1000 ms for the running tween and 2000 ms for the
  // delayed one, which share the done flag.
  frameAt(3000);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine.count(), 0u);
}

// Callers get a real handle, so they can use it without a null check, but onComplete does not run,
// so nothing may wait for it.
TEST_F(TweenEngineTest, NullTargetGivesATweenThatIsAlreadyOver) {
  bool done = false;
  TweenOptions options;
  options.onComplete = [&] { done = true; };
  TweenPtr tween = engine.to(nullptr, 1, {{X, 100}}, options);
  ASSERT_NE(tween, nullptr);
  EXPECT_FALSE(tween->active());
  frameAt(2000);
  EXPECT_FALSE(done);
}

TEST_F(TweenEngineTest, KillTweensOfATargetOrAnOwner) {
  auto other = std::make_shared<FakeTarget>();
  // Only the address of this variable matters; it is the key that groups the value tween and the
  // delayed call.
  const int owner = 0;
  std::vector<std::string> log;
  TweenOptions options;
  options.onComplete = [&] { log.push_back("target"); };
  engine.to(target, 1, {{X, 100}}, options);
  options.onComplete = [&] { log.push_back("other"); };
  engine.to(other, 1, {{X, 100}}, options);
  double value = 0;
  options.onComplete = [&] { log.push_back("value"); };
  engine.value(
      0, 1, 1, [&](double v) { value = v; }, options, &owner);
  engine.delayedCall(
      1, [&] { log.push_back("call"); }, &owner);

  frameAt(500);
  EXPECT_TRUE(engine.isTweening(target.get()));
  EXPECT_TRUE(engine.isTweening(&owner));
  engine.killTweensOf(target.get());
  // Passing true completes instead of just stopping: value jumps to 1 and both callbacks run in
  // the order they were started. The plain kill above leaves x at 50 and logs nothing.
  engine.killTweensOf(&owner, true);

  EXPECT_FALSE(engine.isTweening(target.get()));
  EXPECT_FALSE(engine.isTweening(&owner));
  EXPECT_TRUE(engine.isTweening(other.get()));
  EXPECT_DOUBLE_EQ(target->x(), 50);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"value", "call"}));
  frameAt(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"value", "call", "other"}));
}

/// A node-like target whose TweenTarget part does not start at the object's address.
struct Named {
  virtual ~Named() = default;
  std::string name = "node";
};
// Named has to come first, so that the TweenTarget part sits behind it and the two addresses
// differ. The test asserts this before relying on it.
struct Node : Named, FakeTarget {};

TEST_F(TweenEngineTest, KillTweensOfFindsAMultiplyInheritedTargetByEitherAddress) {
  auto node = std::make_shared<Node>();
  const void* objectAddress = node.get();
  const void* targetAddress = static_cast<const TweenTarget*>(node.get());
  ASSERT_NE(objectAddress, targetAddress);

  // The keys are plain const void pointers, so no pointer conversion can adjust them; the engine
  // itself must match either address to the tween.
  for (const void* key : {objectAddress, targetAddress}) {
    engine.to(node, 1, {{X, 100}});
    EXPECT_TRUE(engine.isTweening(key));
    engine.killTweensOf(key);
    EXPECT_FALSE(engine.isTweening(node.get()));
  }
  engine.to(node, 1, {{X, 100}});
  engine.killTweensOf(node.get(), true);  // Node* picks the TweenTarget overload
  EXPECT_EQ(node->x(), 100);
  EXPECT_EQ(engine.count(), 0u);
}

TEST_F(TweenEngineTest, CompleteAllEndsChainsStartedByCompletions) {
  auto other = std::make_shared<FakeTarget>();
  std::vector<std::string> log;
  TweenOptions yoyo;
  yoyo.repeat = 1;
  yoyo.yoyo = true;
  yoyo.onComplete = [&] { log.push_back("yoyo"); };
  engine.to(other, 1, {{X, 100}}, yoyo);
  TweenOptions first;
  first.delay = 5;  // not even started
  first.onComplete = [&] {
    log.push_back("first");
    TweenOptions second;
    second.onComplete = [&] { log.push_back("second"); };
    engine.to(target, 1, {{X, 200}}, second);
  };
  engine.to(target, 1, {{X, 100}}, first);
  engine.delayedCall(10, [&] { log.push_back("call"); });
  frameAt(250);

  // Completing works in passes. The first ends the three existing tweens in the order they were
  // started, delayed or not, and the tween created by "first" is ended by the next pass, which is
  // why "second" comes last.
  engine.completeAll();

  EXPECT_EQ(log, (std::vector<std::string>{"yoyo", "first", "call", "second"}));
  EXPECT_EQ(target->x(), 200);
  EXPECT_EQ(other->x(), 0);  // the end of its last (backward) run
  EXPECT_EQ(engine.count(), 0u);
}

// Each pass ends the one pending call, which starts another. The number of restarts therefore
// equals the pass limit, and the last call started stays pending.
TEST_F(TweenEngineTest, CompleteAllGivesUpOnCompletionsThatNeverStop) {
  int restarts = 0;
  std::function<void()> again = [&] {
    ++restarts;
    engine.delayedCall(1, again);
  };
  engine.delayedCall(1, again);
  engine.completeAll();
  EXPECT_EQ(restarts, TweenEngine::kMaxCompletePasses);
  EXPECT_EQ(engine.count(), 1u);
}

TEST_F(TweenEngineTest, CallbacksAreReleasedWhenATweenEnds) {
  // A completion holding its own tween must not keep it alive for ever.
  std::weak_ptr<Tween> watch;
  {
    // Builds a cycle: the tween owns its callbacks, they own the holder, and the holder owns the
    // tween. Once this block ends, only the engine dropping both callbacks at the tween's end can
    // free it.
    auto holder = std::make_shared<TweenPtr>();
    TweenOptions options;
    options.onComplete = [holder] {};
    options.onUpdate = [holder] {};
    *holder = engine.to(target, 1, {{X, 100}}, options);
    watch = *holder;
  }
  frameAt(500);
  EXPECT_FALSE(watch.expired());
  frameAt(1000);
  EXPECT_TRUE(watch.expired());
}

// The scheduler lives on after this engine, so later frames must not reach its tweens, and
// complete() on a leftover handle neither moves the target nor runs the callback.
TEST_F(TweenEngineTest, TweensOutlivingTheEngineAreInert) {
  auto engine2 = std::make_unique<TweenEngine>(scheduler);
  bool done = false;
  TweenOptions options;
  options.onComplete = [&] { done = true; };
  TweenPtr tween = engine2->to(target, 1, {{X, 100}}, options);
  engine2.reset();
  EXPECT_FALSE(tween->active());
  tween->complete();
  tween->kill();
  frameAt(2000);
  EXPECT_FALSE(done);
  EXPECT_EQ(target->x(), 0);
}

TEST_F(TweenEngineTest, SteadyFramesAllocateNothing) {
  std::vector<std::shared_ptr<FakeTarget>> targets;
  int updates = 0;
  for (int i = 0; i < 20; ++i) {
    targets.push_back(std::make_shared<FakeTarget>());
    // FakeTarget stores values in a map, and the first write to a property allocates a node.
    // Creating both entries now keeps that out of the measured frames.
    targets.back()->values[X] = 0;
    targets.back()->values[Alpha] = 0;
    TweenOptions options;
    options.repeat = -1;
    options.yoyo = true;
    options.ease = eases::sineInOut;
    options.onUpdate = [&updates] { ++updates; };
    engine.to(targets.back(), 0.5 + i * 0.1, {{X, 100}, {Alpha, 1}}, options);
  }
  // Warm-up frames let the tweens start and read their start values before counting begins. The
  // endless repeats make sure no tween ends while allocations are counted, though the shorter ones
  // do turn round.
  for (int i = 0; i < 10; ++i) scheduler.step(1000.0 / 60);

  test::AllocationScope allocations;
  for (int i = 0; i < 120; ++i) scheduler.step(1000.0 / 60);
  EXPECT_EQ(allocations.count(), 0u);
  // Each of the 20 tweens updates once in each of the 10 warm-up and 120 measured frames, 2600 in
  // all, which proves the measured frames did real work.
  EXPECT_EQ(updates, 20 * 130);
}

}  // namespace
}  // namespace pimora::platform
