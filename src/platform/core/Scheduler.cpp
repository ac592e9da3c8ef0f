#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pimora::platform {

namespace {
// Frame steps closer than this to the end of a runFor are folded into the last frame.
constexpr double kTimeEpsilonMs = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();

// A repeat period that cannot stall the clock (NaN and tiny periods become the minimum).
double safeInterval(double ms, double minimum) { return ms >= minimum ? ms : minimum; }
}  // namespace

/// One timeout or repeating timer. A timeout has interval < 0.
struct Scheduler::Entry : Disconnectable {
  Scheduler* owner = nullptr;
  double due = 0;
  double interval = -1;
  int repeatCount = 0;
  int count = 0;
  std::uint64_t order = 0;
  std::uint64_t firstAdvance = 0;  // the advanceTime from which it may fire
  bool alive = false;
  bool queued = false;  // held in owner->entries_
  std::function<void()> onTimeout;
  std::function<void(int)> onTick;
  std::function<void()> onComplete;

  void disconnect() override {
    if (!alive) return;
    alive = false;
    if (queued && owner != nullptr) {
      owner->dirty_ = true;
      owner->compact();
    }
  }
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Callbacks' captures may cut other connections while they die: detach
  // every entry from this scheduler first.
  std::vector<EntryPtr> doomed = std::move(entries_);
  entries_.clear();
  for (const EntryPtr& entry : doomed) {
    entry->alive = false;
    entry->queued = false;
    entry->owner = nullptr;
  }
  doomed.clear();
}

std::int64_t Scheduler::wallClockMs() const { return wallOriginMs_ + getTimer(); }

void Scheduler::setFrameRate(double fps) {
  if (!(fps > 0) || !std::isfinite(fps)) return;
  frameRate_ = fps;
}

void Scheduler::advanceTime(double ms) {
  ++advances_;
  const double until = ms > 0 ? nowMs_ + ms : nowMs_;
  fireDue(until);
}

void Scheduler::tickFrame() {
  ++frames_;
  onFrame_.dispatch();
}

void Scheduler::step(double ms) {
  advanceTime(ms);
  tickFrame();
}

void Scheduler::runFor(double ms) {
  if (!(ms > 0)) return;
  const double end = nowMs_ + ms;
  while (end - nowMs_ > kTimeEpsilonMs) {
    double frame = std::min(frameIntervalMs(), end - nowMs_);
    if (end - nowMs_ - frame <= kTimeEpsilonMs) frame = end - nowMs_;
    step(frame);
  }
}

Connection Scheduler::setTimeout(double ms, std::function<void()> fn) {
  EntryPtr entry = makeEntry(-1, 0);
  entry->onTimeout = std::move(fn);
  arm(entry, ms);
  return Connection(std::weak_ptr<Disconnectable>(std::static_pointer_cast<Disconnectable>(entry)));
}

Connection Scheduler::nextFrame(std::function<void()> fn) {
  EntryPtr entry = makeEntry(-1, 0);
  entry->onTimeout = std::move(fn);
  arm(entry, 0);
  entry->firstAdvance = advances_ + 1;
  return Connection(std::weak_ptr<Disconnectable>(std::static_pointer_cast<Disconnectable>(entry)));
}

Connection Scheduler::setInterval(double ms, int repeatCount, std::function<void(int)> onTick,
                                  std::function<void()> onComplete) {
  EntryPtr entry = makeEntry(safeInterval(ms, kMinIntervalMs), repeatCount);
  entry->onTick = std::move(onTick);
  entry->onComplete = std::move(onComplete);
  arm(entry, entry->interval);
  return Connection(std::weak_ptr<Disconnectable>(std::static_pointer_cast<Disconnectable>(entry)));
}

std::size_t Scheduler::pendingTimers() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const EntryPtr& entry) { return entry->alive; }));
}

Scheduler::EntryPtr Scheduler::makeEntry(double intervalMs, int repeatCount) {
  auto entry = std::make_shared<Entry>();
  entry->owner = this;
  entry->interval = intervalMs < 0 ? -1 : safeInterval(intervalMs, kMinIntervalMs);
  entry->repeatCount = std::max(repeatCount, 0);
  return entry;
}

void Scheduler::arm(const EntryPtr& entry, double delayMs) {
  entry->due = nowMs_ + (delayMs > 0 ? delayMs : 0.0);
  entry->order = nextOrder_++;
  entry->firstAdvance = 0;
  entry->count = 0;
  entry->alive = true;
  if (!entry->queued) {
    entry->queued = true;
    entries_.push_back(entry);
  }
}

void Scheduler::fireDue(double until) {
  ++firing_;
  for (;;) {
    // The earliest live entry due by `until`; ties go to the older entry.
    // Rescanning each time sees entries added or cut by the last callback.
    const Entry* best = nullptr;
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry* e = entries_[i].get();
      if (!e->alive || e->due > until || e->firstAdvance > advances_) continue;
      if (best == nullptr || e->due < best->due ||
          (e->due == best->due && e->order < best->order)) {
        best = e;
        bestIndex = i;
      }
    }
    if (best == nullptr) break;
    const EntryPtr hold = entries_[bestIndex];  // stays alive through its own callback
    nowMs_ = std::max(nowMs_, hold->due);
    fire(hold);
  }
  nowMs_ = std::max(nowMs_, until);
  --firing_;
  compact();
}

void Scheduler::fire(const EntryPtr& entry) {
  if (entry->interval < 0) {
    entry->alive = false;
    dirty_ = true;
    if (entry->onTimeout) entry->onTimeout();
    return;
  }
  const int count = ++entry->count;
  const bool last = entry->repeatCount > 0 && count >= entry->repeatCount;
  // The last tick is not re-queued; the entry dies after it unless the tick cut it.
  entry->due = last ? kNever : entry->due + entry->interval;
  if (entry->onTick) entry->onTick(count);
  if (!last || !entry->alive || entry->due != kNever) return;
  entry->alive = false;
  dirty_ = true;
  if (entry->onComplete) entry->onComplete();
}

void Scheduler::compact() {
  if (firing_ > 0 || compacting_ || !dirty_) return;
  compacting_ = true;
  while (dirty_) {
    dirty_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i]->alive) {
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
      } else {
        entries_[i]->queued = false;
        graveyard_.push_back(std::move(entries_[i]));
      }
    }
    entries_.resize(kept);
    // Destroying callbacks may add timers or cut connections; entries_ is whole again.
    graveyard_.clear();
  }
  compacting_ = false;
}

// --- Timer -------------------------------------------------------------

Timer::Timer(Scheduler& scheduler, double delayMs, int repeatCount)
    : scheduler_(scheduler), delayMs_(delayMs), repeatCount_(repeatCount) {
  entry_ = scheduler_.makeEntry(safeInterval(delayMs_, Scheduler::kMinIntervalMs), 0);
  entry_->onTick = [this](int) { tick(); };
}

Timer::~Timer() { entry_->disconnect(); }

void Timer::start() {
  if (repeatCount_ > 0 && count_ >= repeatCount_) count_ = 0;
  running_ = true;
  entry_->interval = safeInterval(delayMs_, Scheduler::kMinIntervalMs);
  scheduler_.arm(entry_, entry_->interval);
}

void Timer::stop() {
  running_ = false;
  entry_->disconnect();
}

void Timer::reset() {
  stop();
  count_ = 0;
}

void Timer::setDelay(double ms) {
  delayMs_ = ms;
  if (running_) start();
}

void Timer::tick() {
  const int count = ++count_;
  const bool last = repeatCount_ > 0 && count >= repeatCount_;
  if (last) stop();
  const std::weak_ptr<int> life = life_;
  onTimer_.dispatch();
  if (life.expired()) return;  // a listener destroyed the timer
  if (last && !running_ && count_ == count) onComplete_.dispatch();
}

}  // namespace pimora::platform
