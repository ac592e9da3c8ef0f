#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Signal.h"

namespace pimora::platform {

/// Owns the app's clock. Time only moves when the owner advances it: the
/// window loop with real elapsed time, tests and the headless runner by hand.
/// Timeouts and timers fire in order of their due time, each seeing the clock
/// at its own due time.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Milliseconds since start, as a real number.
  double now() const { return nowMs_; }
  /// Whole milliseconds since start (truncated).
  std::int64_t getTimer() const { return static_cast<std::int64_t>(nowMs_); }
  /// Unix time in milliseconds: the wall-clock origin plus the time since start.
  std::int64_t wallClockMs() const;
  /// Sets the Unix time (ms) that corresponds to time 0 of this clock.
  void setWallClockOrigin(std::int64_t unixMs) { wallOriginMs_ = unixMs; }

  /// True when the clock follows the wall clock (the window's loop): a result drawn on a worker
  /// is then looked for frame by frame, and the frames go on while it is drawn. False when the
  /// clock runs at its owner's pace (tests, headless runs, benchmarks): a frame that needs a
  /// worker's result waits for it, so every run of the same input gives the same frames.
  bool followsWallClock() const { return followsWallClock_; }
  void setFollowsWallClock(bool follows) { followsWallClock_ = follows; }

  /// Frames per second of the frame tick.
  double frameRate() const { return frameRate_; }
  /// Changes the frame rate; a rate that is not positive is ignored.
  void setFrameRate(double fps);
  /// 1000 / frameRate.
  double frameIntervalMs() const { return 1000.0 / frameRate_; }
  /// Dispatched on every frame tick, after the timers due by then.
  Signal<>& onFrame() { return onFrame_; }
  /// Number of frame ticks so far.
  std::uint64_t frameCount() const { return frames_; }

  /// Moves the clock forward by ms, firing every timeout and timer due on the way
  /// (also those created on the way). Negative or NaN ms only fires what is due now.
  void advanceTime(double ms);
  /// Runs one frame tick: counts the frame, then dispatches onFrame.
  void tickFrame();
  /// advanceTime(ms) then tickFrame(): one frame of ms milliseconds.
  void step(double ms);
  /// Steps whole frames at the current frame rate until ms have passed
  /// (the last frame may be shorter: 1000 ms at 60 fps is 60 frames, 1010 ms
  /// is 61). A rate change made by a listener applies from the next frame.
  void runFor(double ms);

  /// Calls fn once, ms from now. Cutting the connection cancels it.
  Connection setTimeout(double ms, std::function<void()> fn);
  /// Calls fn once, with the timers of the next frame (the next advanceTime, not one that is
  /// running now), so work spread over frames or a look at a worker again takes one call
  /// per frame. A timeout of 0 set while timers fire is due in the same frame instead.
  /// Cutting the connection cancels it.
  Connection nextFrame(std::function<void()> fn);
  /// Calls onTick every ms, repeatCount times (0 = for ever), then onComplete.
  /// onTick receives the count of ticks so far (1 on the first). Intervals
  /// below kMinIntervalMs (1 ms) run at 1 ms. Cutting the connection cancels,
  /// also from inside onTick (then onComplete does not run).
  Connection setInterval(double ms, int repeatCount, std::function<void(int)> onTick,
                         std::function<void()> onComplete = {});
  /// Number of timeouts and timers waiting.
  std::size_t pendingTimers() const;

 private:
  friend class Timer;
  struct Entry;
  using EntryPtr = std::shared_ptr<Entry>;
  static constexpr double kMinIntervalMs = 1;

  /// A new entry, not yet queued; intervalMs < 0 makes a timeout.
  EntryPtr makeEntry(double intervalMs, int repeatCount);
  /// Queues an entry to fire delayMs from now (Timer entries are re-armed, never re-made).
  void arm(const EntryPtr& entry, double delayMs);
  void fireDue(double until);
  void fire(const EntryPtr& entry);
  /// Drops dead entries unless timers are firing.
  void compact();

  double nowMs_ = 0;
  std::int64_t wallOriginMs_ = 0;
  double frameRate_ = 60;
  std::uint64_t frames_ = 0;
  std::uint64_t advances_ = 0;  // calls of advanceTime so far
  std::uint64_t nextOrder_ = 0;
  int firing_ = 0;
  bool dirty_ = false;
  bool compacting_ = false;
  bool followsWallClock_ = false;
  Signal<> onFrame_;
  std::vector<EntryPtr> entries_;
  std::vector<EntryPtr> graveyard_;  // dead entries on their way out, reused
};

/// A repeating timer with a repeat limit, started and stopped by its owner.
/// It re-arms one scheduler entry, so restarting allocates nothing. It must not
/// outlive its scheduler.
class Timer {
 public:
  /// delayMs between ticks; repeatCount ticks then complete (0 = for ever).
  Timer(Scheduler& scheduler, double delayMs, int repeatCount = 0);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  /// Starts ticking from now; a running timer restarts its current delay, a
  /// completed one starts a new round from count 0.
  void start();
  /// Stops ticking; the count is kept.
  void stop();
  /// Stops and sets the count back to 0.
  void reset();
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  double delay() const { return delayMs_; }
  /// Changes the delay; a running timer restarts its wait with the new delay.
  void setDelay(double ms);
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int count) { repeatCount_ = count; }

  /// Each tick.
  Signal<>& onTimer() { return onTimer_; }
  /// After the last tick of a limited timer, unless an onTimer listener reset
  /// or restarted it.
  Signal<>& onComplete() { return onComplete_; }

 private:
  void tick();
  Scheduler& scheduler_;
  double delayMs_;
  int repeatCount_;
  int count_ = 0;
  bool running_ = false;
  std::shared_ptr<Scheduler::Entry> entry_;               // made once, re-armed on every start
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // lets tick() notice the timer died
  Signal<> onTimer_;
  Signal<> onComplete_;
};

}  // namespace pimora::platform
