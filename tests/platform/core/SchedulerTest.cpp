/*
 * Drives Scheduler by hand on a virtual clock that starts at 0, so no test waits for real time.
 * advanceTime moves the clock and fires timers at their own due times, step does the same and then
 * runs a frame, and runFor splits a span into steps at the frame rate. Callbacks log what now()
 * reports while they run, which shows both order and time. Timers live as long as their
 * Connection, so the tests keep handles in locals or in a Connections bag unless cancelling is the
 * point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"
#include "platform/core/Scheduler.h"

namespace pimora::platform {
namespace {

struct Fired {
  std::string name;
  double at;
  bool operator==(const Fired&) const = default;
};

// Lets GoogleTest print a failed comparison as name@time, such as b@10.
std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << f.name << "@" << f.at; }

TEST(SchedulerTest, FiresInDueOrderWithTiesInCreationOrderAtTheirOwnTime) {
  Scheduler s;
  std::vector<Fired> log;
  Connections keep;
  const auto timeout = [&](double ms, std::string name) {
    // The name is copied into the callback because the parameter is gone by the time the timer
    // fires.
    keep += s.setTimeout(ms, [&s, &log, name] { log.push_back({name, s.now()}); });
  };
  timeout(30, "a");
  timeout(10, "b");
  timeout(30, "c");
  timeout(20, "d");
  keep += s.setInterval(
      10, 3,
      [&](int n) {
        log.push_back({"i" + std::to_string(n), s.now()});
      },
      [&] {
        log.push_back({"done", s.now()});
      });
  timeout(10, "e");  // ties with b and the interval's first tick, created last

  s.advanceTime(100);

  // The interval was created after a to d and before e, so its first tick falls between b and e,
  // and its later ticks follow d, a and c. Completion comes right after the third tick, at the
  // same time of 30.
  const std::vector<Fired> expected = {{"b", 10}, {"i1", 10}, {"e", 10},  {"d", 20},   {"i2", 20},
                                       {"a", 30}, {"c", 30},  {"i3", 30}, {"done", 30}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(s.now(), 100);
  EXPECT_EQ(s.pendingTimers(), 0u);
}

TEST(SchedulerTest, CuttingOrDestroyingTheConnectionCancels) {
  Scheduler s;
  int fired = 0;
  Connection cut = s.setTimeout(10, [&] { ++fired; });
  {
    Connection dropped = s.setTimeout(10, [&] { ++fired; });
  }
  Connection interval = s.setInterval(5, 0, [&](int) { ++fired; });
  // Three timers were made, but the one in the inner block was cancelled when its handle went out
  // of scope.
  EXPECT_EQ(s.pendingTimers(), 2u);
  EXPECT_TRUE(cut.connected());

  cut.disconnect();
  interval = Connection();  // assigning over a handle cuts the old one
  s.advanceTime(50);

  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(cut.connected());
  EXPECT_EQ(s.pendingTimers(), 0u);
}

TEST(SchedulerTest, ReleasedConnectionKeepsTheTimeoutAndReportsItGoneAfterFiring) {
  Scheduler s;
  int fired = 0;
  Connection handle = s.setTimeout(10, [&] { ++fired; });
  s.advanceTime(10);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(handle.connected());

  {
    // Without release() the temporary handle would cancel the timeout at the end of this
    // statement. The clock stands at 10, so the timeout is due at 20.
    s.setTimeout(10, [&] { ++fired; }).release();
  }
  s.advanceTime(10);
  EXPECT_EQ(fired, 2);
}

TEST(SchedulerTest, CallbackCancelsAnotherTimerDueInTheSameAdvance) {
  Scheduler s;
  std::vector<std::string> log;
  Connection later;
  Connection sameTime;
  Connection first = s.setTimeout(10, [&] {
    log.push_back("first");
    later.disconnect();
    sameTime.disconnect();
  });
  // Created after "first" and due at the same time, so it is still waiting when "first" cuts it.
  sameTime = s.setTimeout(10, [&] { log.push_back("same time"); });
  later = s.setTimeout(20, [&] { log.push_back("later"); });
  Connection survivor = s.setTimeout(20, [&] { log.push_back("survivor"); });

  s.advanceTime(30);

  EXPECT_EQ(log, (std::vector<std::string>{"first", "survivor"}));
}

TEST(SchedulerTest, TimerCreatedInsideACallbackFiresInTheSameAdvanceWhenDue) {
  Scheduler s;
  std::vector<Fired> log;
  Connections keep;
  keep += s.setTimeout(10, [&] {
    // Delays count from the callback's own time of 10, not from the end of the advance at 30: 5
    // gives 15, 0 gives 10 and 50 gives 60. The last one waits for the second advance, which ends
    // exactly at 60.
    keep += s.setTimeout(5, [&] { log.push_back({"inner", s.now()}); });
    keep += s.setTimeout(0, [&] { log.push_back({"now", s.now()}); });
    keep += s.setTimeout(50, [&] { log.push_back({"beyond", s.now()}); });
  });

  s.advanceTime(30);
  EXPECT_EQ(log, (std::vector<Fired>{{"now", 10}, {"inner", 15}}));
  s.advanceTime(30);
  EXPECT_EQ(log.back(), (Fired{"beyond", 60}));
}

TEST(SchedulerTest, NextFrameWaitsForTheNextAdvanceFromATimerAFrameOrBetweenFrames) {
  // Wherever it is asked for, the call comes with the next frame's timers, never this one's.
  enum class From { Timer, FrameListener, BetweenFrames };
  for (const From from : {From::Timer, From::FrameListener, From::BetweenFrames}) {
    SCOPED_TRACE(static_cast<int>(from));
    Scheduler s;
    Connections keep;
    std::vector<std::uint64_t> ranInStep;
    std::uint64_t step = 0;
    // The callback reads step by reference when it runs, so it records the step it ran in and not
    // the one in which it was asked for.
    const auto ask = [&] { keep += s.nextFrame([&] { ranInStep.push_back(step); }); };
    if (from == From::Timer) keep += s.setTimeout(0, ask);
    if (from == From::FrameListener) keep += s.onFrame().addOnce(ask);
    if (from == From::BetweenFrames) ask();
    for (step = 1; step <= 3; ++step) s.step(16);
    // A request made before the loop counts as step 0 and runs in step 1; the other two are made
    // during step 1 and run in step 2.
    const std::uint64_t asked = from == From::BetweenFrames ? 0 : 1;
    EXPECT_EQ(ranInStep, std::vector<std::uint64_t>{asked + 1});
  }
}

TEST(SchedulerTest, NextFrameAskedAgainFromItselfRunsOncePerFrameAndCanBeCut) {
  Scheduler s;
  int runs = 0;
  Connection next;
  std::function<void()> again = [&] {
    ++runs;
    // Assigning here cuts the old handle, whose callback is the one running now. The function
    // captures itself by reference, so it must outlive the pending call.
    next = s.nextFrame(again);
  };
  next = s.nextFrame(again);
  s.advanceTime(1000);  // one long frame: one run, not one per elapsed millisecond
  EXPECT_EQ(runs, 1);
  s.step(16);
  s.step(16);
  EXPECT_EQ(runs, 3);
  next.disconnect();
  s.step(16);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(s.pendingTimers(), 0U);
}

TEST(SchedulerTest, IntervalCancellingItselfStopsWithoutCompleting) {
  Scheduler s;
  int ticks = 0;
  bool completed = false;
  // Declared before the assignment so that the tick callback can refer to its own handle.
  Connection interval;
  interval = s.setInterval(
      10, 5,
      [&](int n) {
        ++ticks;
        if (n == 3) interval.disconnect();
      },
      [&] { completed = true; });
  s.advanceTime(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(completed);

  // Cut during its last tick: still no completion.
  ticks = 0;
  // The clock is at 100, so the ticks come at 110 and 120; the cut at 120 has to suppress the
  // completion that would follow in the same firing.
  interval = s.setInterval(
      10, 2,
      [&](int n) {
        ++ticks;
        if (n == 2) interval.disconnect();
      },
      [&] { completed = true; });
  s.advanceTime(100);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(completed);
}

TEST(SchedulerTest, IntervalWithLimitCompletesAfterItsLastTickAndForeverKeepsGoing) {
  Scheduler s;
  std::vector<int> counts;
  double completedAt = -1;
  Connection limited = s.setInterval(
      100, 3, [&](int n) { counts.push_back(n); }, [&] { completedAt = s.now(); });
  int forever = 0;
  Connection endless = s.setInterval(100, 0, [&](int) { ++forever; });

  s.advanceTime(1000);

  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(completedAt, 300);
  EXPECT_FALSE(limited.connected());
  // A tick due exactly at the end of the advance counts: 100, 200 and so on up to 1000 makes ten.
  EXPECT_EQ(forever, 10);
  EXPECT_TRUE(endless.connected());
  EXPECT_EQ(s.pendingTimers(), 1u);
}

TEST(SchedulerTest, TinyOrInvalidIntervalsCannotStallTheClock) {
  Scheduler s;
  int ticks = 0;
  Connection zero = s.setInterval(0, 0, [&](int) { ++ticks; });
  Connection nan = s.setInterval(std::nan(""), 0, [&](int) { ++ticks; });
  s.advanceTime(10);
  EXPECT_EQ(ticks, 20);  // both run at the 1 ms minimum
}

TEST(SchedulerTest, ConnectionsOutlivingTheSchedulerAreHarmless) {
  auto s = std::make_unique<Scheduler>();
  Connection timeout = s->setTimeout(10, [] {});
  Connection interval = s->setInterval(10, 0, [](int) {});
  // A pending callback holding a handle to another pending timer.
  auto other = std::make_shared<Connection>(s->setTimeout(30, [] {}));
  Connection holder = s->setTimeout(20, [other] {});
  // The pending callback now holds the last reference to the other handle. Destroying the
  // scheduler destroys that callback, which cuts a timer of the same scheduler in the middle of
  // its teardown.
  other.reset();

  s.reset();

  EXPECT_FALSE(timeout.connected());
  EXPECT_FALSE(holder.connected());
  timeout.disconnect();  // and the destructors of the rest run after this
}

TEST(SchedulerTest, StepRunsDueTimersBeforeTheFrame) {
  Scheduler s;
  std::vector<Fired> log;
  Connection frame = s.onFrame().add([&] { log.push_back({"frame", s.now()}); });
  Connection timeout = s.setTimeout(10, [&] { log.push_back({"timeout", s.now()}); });

  s.step(16);

  // The timeout sees its due time of 10, while the frame sees the clock after the whole step.
  EXPECT_EQ(log, (std::vector<Fired>{{"timeout", 10}, {"frame", 16}}));
  EXPECT_EQ(s.frameCount(), 1u);
  // Counts a frame without moving the clock, unlike step().
  s.tickFrame();
  EXPECT_EQ(s.frameCount(), 2u);
  EXPECT_EQ(s.now(), 16);
}

TEST(SchedulerTest, FrameRateChangesAndRejectsRatesThatAreNotPositive) {
  Scheduler s;
  EXPECT_DOUBLE_EQ(s.frameIntervalMs(), 1000.0 / 60);
  s.setFrameRate(5);
  EXPECT_EQ(s.frameRate(), 5);
  EXPECT_DOUBLE_EQ(s.frameIntervalMs(), 200);
  for (double bad : {0.0, -30.0, std::nan(""), static_cast<double>(INFINITY)}) {
    s.setFrameRate(bad);
    EXPECT_EQ(s.frameRate(), 5) << bad;
  }
}

// One runFor call: the rate and span given, then the number of frames expected and the length of
// the last one.
struct RunForCase {
  double fps;
  double ms;
  std::uint64_t frames;
  double lastFrameMs;
};

class SchedulerRunForTest : public ::testing::TestWithParam<RunForCase> {};

TEST_P(SchedulerRunForTest, StepsWholeFramesWithTheLastOnePartial) {
  const RunForCase c = GetParam();
  Scheduler s;
  s.setFrameRate(c.fps);
  std::vector<double> frameTimes;
  Connection frame = s.onFrame().add([&] { frameTimes.push_back(s.now()); });

  s.runFor(c.ms);

  ASSERT_EQ(s.frameCount(), c.frames);
  ASSERT_EQ(frameTimes.size(), c.frames);
  EXPECT_DOUBLE_EQ(s.now(), c.ms);
  EXPECT_DOUBLE_EQ(frameTimes.back(), c.ms);
  // With a single frame there is no earlier one, so its length is measured from the clock's start
  // at 0.
  const double previous = c.frames > 1 ? frameTimes[c.frames - 2] : 0;
  EXPECT_NEAR(frameTimes.back() - previous, c.lastFrameMs, 1e-9);
  // The first frame is cut short when the span is less than a full frame: at 60 fps, 10 ms gives
  // one frame at 10 and not at 16.67.
  EXPECT_NEAR(frameTimes.front(), std::min(1000 / c.fps, c.ms), 1e-9);
}

// At 60 fps, 1010 ms is 60 full frames plus one of 10 ms. The exact multiples, such as 1000 ms,
// check that rounding in the summed frame lengths adds no sliver of an extra frame.
INSTANTIATE_TEST_SUITE_P(Cases, SchedulerRunForTest,
                         ::testing::Values(RunForCase{60, 1000, 60, 1000.0 / 60},
                                           RunForCase{60, 1010, 61, 1010 - 60 * 1000.0 / 60},
                                           RunForCase{60, 10, 1, 10}, RunForCase{5, 1000, 5, 200},
                                           RunForCase{5, 1100, 6, 100},
                                           RunForCase{30, 100, 3, 1000.0 / 30}));

TEST(SchedulerTest, RunForFollowsARateChangeMadeByAFrameListener) {
  Scheduler s;
  Connection frame = s.onFrame().add([&] {
    // frameCount() already includes the frame being run, so the rate changes during the third
    // frame and the fourth is the first to last 200 ms.
    if (s.frameCount() == 3) s.setFrameRate(5);
  });
  s.runFor(550);  // three frames of 16.67 ms, then 200, 200 and the 100 ms left
  EXPECT_EQ(s.frameCount(), 6u);
  EXPECT_DOUBLE_EQ(s.now(), 550);
}

TEST(SchedulerTest, RunForOfNothingRunsNoFrame) {
  Scheduler s;
  s.runFor(0);
  s.runFor(-5);
  EXPECT_EQ(s.frameCount(), 0u);
}

TEST(SchedulerTest, TimeOnlyMovesForward) {
  Scheduler s;
  int fired = 0;
  Connection now = s.setTimeout(0, [&] { ++fired; });
  s.advanceTime(-20);  // fires what is due now, clock unchanged
  EXPECT_EQ(fired, 1);
  s.advanceTime(std::nan(""));
  EXPECT_EQ(s.now(), 0);
}

TEST(SchedulerTest, GetTimerTruncatesAndWallClockAddsTheOrigin) {
  Scheduler s;
  s.setWallClockOrigin(1'700'000'000'000);
  s.advanceTime(16.9);
  EXPECT_EQ(s.getTimer(), 16);
  EXPECT_DOUBLE_EQ(s.now(), 16.9);
  // The origin is added to whole elapsed milliseconds: 16.9 counts as 16, 17.1 as 17 and 1517.1 as
  // 1517.
  EXPECT_EQ(s.wallClockMs(), 1'700'000'000'016);
  s.advanceTime(0.2);
  EXPECT_EQ(s.getTimer(), 17);
  s.advanceTime(1500);
  EXPECT_EQ(s.wallClockMs(), 1'700'000'001'517);
}

TEST(SchedulerTest, SteadyFramesWithRepeatingTimersAllocateNothing) {
  Scheduler s;
  int ticks = 0;
  Connection frame = s.onFrame().add([&] { ++ticks; });
  Connection interval = s.setInterval(10, 0, [&](int) { ++ticks; });
  Timer restarted(s, 30);
  int restarts = 0;
  Connection restart = restarted.onTimer().add([&] {
    ++restarts;
    // Starting over from inside the tick makes the next wait begin at this tick's due time, so
    // rounds stay 30 ms apart whatever the frame length.
    restarted.reset();
    restarted.start();
  });
  restarted.start();
  for (int i = 0; i < 10; ++i) s.step(1000.0 / 60);  // warm up the reused buffers

  // Opened after the warm-up so that only allocations of the steady state are counted.
  test::AllocationScope allocations;
  for (int i = 0; i < 120; ++i) s.step(1000.0 / 60);
  EXPECT_EQ(allocations.count(), 0u);
  // Guards against a pass with idle timers: 130 steps of 16.67 ms are about 2167 ms, room for 72
  // restarts.
  EXPECT_GT(restarts, 60);
}

}  // namespace
}  // namespace pimora::platform
