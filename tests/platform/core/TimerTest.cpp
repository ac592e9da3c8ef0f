/*
 * Checks the start, stop and reset cycle of Timer, a repeating timer with a tick count and an
 * optional limit, on a Scheduler whose clock the tests move by hand. The fixture's watch() records
 * the clock at each tick and at completion, so most expectations are lists of absolute times. It
 * is called before a test adds its own listeners, so a tick is recorded before such a listener
 * stops or restarts the timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Scheduler.h"

namespace pimora::platform {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  /// Records the clock at each tick and at completion.
  void watch(Timer& timer) {
    keep_ += timer.onTimer().add([this] { ticks.push_back(scheduler.now()); });
    keep_ += timer.onComplete().add([this] { completions.push_back(scheduler.now()); });
  }

  // Declared in the fixture so that it outlives the timers, which are locals of the test bodies.
  Scheduler scheduler;
  std::vector<double> ticks;
  std::vector<double> completions;

 private:
  // Holds the handles after watch() returns, since dropping them would cut the recording
  // listeners. Being the last member it is destroyed first, while the vectors those listeners
  // write to still exist.
  Connections keep_;
};

TEST_F(TimerTest, TicksEachDelayAndCompletesAfterTheLimitedLastTick) {
  Timer timer(scheduler, 100, 3);
  watch(timer);
  EXPECT_FALSE(timer.running());
  scheduler.advanceTime(50);
  timer.start();
  EXPECT_TRUE(timer.running());

  scheduler.advanceTime(1000);

  // Ticks count from the start at 50, not from the timer's construction at 0.
  EXPECT_EQ(ticks, (std::vector<double>{150, 250, 350}));
  EXPECT_EQ(completions, (std::vector<double>{350}));
  EXPECT_EQ(timer.currentCount(), 3);
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(TimerTest, StopKeepsTheCountStartResumesResetClears) {
  Timer timer(scheduler, 10);
  watch(timer);
  timer.start();
  // Ticks come at 10 and 20. The 5 ms already waited are lost on stop, so the restart at 125 ticks
  // at 135 and not at 130.
  scheduler.advanceTime(25);
  timer.stop();
  EXPECT_EQ(timer.currentCount(), 2);
  scheduler.advanceTime(100);
  EXPECT_EQ(timer.currentCount(), 2);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);

  timer.start();  // a full delay from now
  scheduler.advanceTime(10);
  EXPECT_EQ(timer.currentCount(), 3);
  EXPECT_EQ(ticks.back(), 135);

  timer.reset();
  EXPECT_EQ(timer.currentCount(), 0);
  EXPECT_FALSE(timer.running());
  scheduler.advanceTime(100);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(TimerTest, StartWhileRunningRestartsTheWait) {
  Timer timer(scheduler, 100);
  watch(timer);
  timer.start();
  scheduler.advanceTime(80);
  timer.start();
  scheduler.advanceTime(150);
  // The second start at 80 discards the tick due at 100 and sets the next to 180; the one after,
  // at 280, lies beyond the clock's 230.
  EXPECT_EQ(ticks, (std::vector<double>{180}));
}

TEST_F(TimerTest, SetDelayWhileRunningRestartsTheWaitWithTheNewDelay) {
  Timer timer(scheduler, 100);
  watch(timer);
  timer.start();
  scheduler.advanceTime(60);
  timer.setDelay(50);
  scheduler.advanceTime(150);
  EXPECT_EQ(ticks, (std::vector<double>{110, 160, 210}));

  timer.stop();
  timer.setDelay(20);  // stopped: takes effect at the next start
  EXPECT_EQ(timer.delay(), 20);
  scheduler.advanceTime(100);
  EXPECT_EQ(ticks.size(), 3u);
  timer.start();
  scheduler.advanceTime(20);
  // The clock stood at 310 when the timer was started again, so the new delay of 20 gives 330.
  EXPECT_EQ(ticks.back(), 330);
}

TEST_F(TimerTest, DestroyingARunningTimerCancelsIt) {
  auto timer = std::make_unique<Timer>(scheduler, 10);
  watch(*timer);
  timer->start();
  EXPECT_EQ(scheduler.pendingTimers(), 1u);
  // This resets the unique_ptr and so destroys the timer; it is not Timer::reset().
  timer.reset();
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  scheduler.advanceTime(100);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, ListenerMayStopItsOwnTimer) {
  Timer timer(scheduler, 10, 5);
  watch(timer);
  Connection stopper = timer.onTimer().add([&] {
    if (timer.currentCount() == 2) timer.stop();
  });
  timer.start();
  scheduler.advanceTime(100);
  EXPECT_EQ(ticks.size(), 2u);
  EXPECT_TRUE(completions.empty());
}

TEST_F(TimerTest, ListenerRestartingOnTheLastTickRunsANewRoundAndSkipsCompletion) {
  Timer timer(scheduler, 10, 2);
  watch(timer);
  int rounds = 0;
  Connection restarter = timer.onTimer().add([&] {
    // The round counter goes up only on a second tick. Rounds one and two restart the timer, and
    // the third leaves it alone and completes, giving 3 x 2 = 6 ticks and one completion at 60.
    if (timer.currentCount() == 2 && ++rounds < 3) {
      timer.reset();
      timer.start();
    }
  });
  timer.start();
  scheduler.advanceTime(1000);
  EXPECT_EQ(ticks, (std::vector<double>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(completions, (std::vector<double>{60}));
}

TEST_F(TimerTest, StartingACompletedTimerRunsANewRoundFromZero) {
  Timer timer(scheduler, 10, 2);
  watch(timer);
  timer.start();
  scheduler.advanceTime(100);
  ASSERT_EQ(completions.size(), 1u);
  timer.start();
  // Starting after completion clears the count at once, unlike starting after stop(), which
  // resumes it.
  EXPECT_EQ(timer.currentCount(), 0);
  scheduler.advanceTime(100);
  EXPECT_EQ(ticks, (std::vector<double>{10, 20, 110, 120}));
  EXPECT_EQ(completions, (std::vector<double>{20, 120}));
}

TEST_F(TimerTest, ListenerMayDestroyItsTimer) {
  auto timer = std::make_unique<Timer>(scheduler, 10, 1);
  int ticked = 0;
  Connection killer = timer->onTimer().add([&] {
    ++ticked;
    // Destroys the timer during its last permitted tick, when completion would come next; nothing
    // may touch the timer after the listener returns.
    timer.reset();
  });
  timer->start();
  scheduler.advanceTime(100);
  EXPECT_EQ(ticked, 1);
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

}  // namespace
}  // namespace pimora::platform
