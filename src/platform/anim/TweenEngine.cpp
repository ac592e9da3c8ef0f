/*
 * Starts, advances and ends tweens, all timed by the scheduler's clock. The three factories fill
 * in a Tween and pass it to add(), which either finishes it on the spot or puts it in tweens_,
 * from where update() advances it on each frame. Callbacks may re-enter the engine, so a pass over
 * the list raises busy_, and prune() removes ended tweens only once that count is back to zero.
 * Until then an ended tween stays in the list with active_ false, which is why lookups and counts
 * test that flag.
 */
#include "platform/anim/TweenEngine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace pimora::platform {

namespace {
// Seconds to milliseconds; negative and NaN times are no time.
double toMs(double seconds) { return seconds > 0 ? seconds * 1000 : 0; }
}  // namespace

TweenEngine::TweenEngine(Scheduler& scheduler) : scheduler_(scheduler) {
  frame_ = scheduler_.onFrame().add([this] { update(); });
}

TweenEngine::~TweenEngine() {
  // Disconnecting first means no frame can reach update() during teardown. The list is then
  // emptied before the kills, so code run by a released callback finds no tweens here.
  frame_.disconnect();
  std::vector<TweenPtr> doomed = std::move(tweens_);
  tweens_.clear();
  for (const TweenPtr& tween : doomed) tween->kill();
}

TweenPtr TweenEngine::to(const std::shared_ptr<TweenTarget>& target, double seconds,
                         std::initializer_list<TweenValue> values, TweenOptions options) {
  auto tween = std::make_shared<Tween>();
  tween->kind_ = Tween::Kind::Target;
  tween->options_ = std::move(options);
  for (const TweenValue& v : values) {
    // Values beyond kMaxValues are dropped without an error; the first eight still run.
    if (tween->channelCount_ == Tween::kMaxValues) break;
    tween->channels_[tween->channelCount_++] = {v.property, 0, v.to};
  }
  // The caller still gets a non-null pointer, to a tween that never enters the list.
  if (!target) {
    tween->drop();
    return tween;
  }
  tween->target_ = target;
  tween->targetKey_ = target.get();
  // Casting to const void* yields the address of the most derived object, which can differ from
  // the TweenTarget address. Keeping both lets either kind of key match.
  tween->objectKey_ = dynamic_cast<const void*>(target.get());
  return add(std::move(tween), seconds);
}

TweenPtr TweenEngine::value(double from, double to, double seconds,
                            std::function<void(double)> setter, TweenOptions options,
                            const void* owner) {
  auto tween = std::make_shared<Tween>();
  tween->kind_ = Tween::Kind::Value;
  tween->options_ = std::move(options);
  tween->setter_ = std::move(setter);
  tween->valueFrom_ = from;
  tween->valueTo_ = to;
  tween->targetKey_ = owner;
  return add(std::move(tween), seconds);
}

TweenPtr TweenEngine::delayedCall(double seconds, std::function<void()> fn, const void* owner) {
  auto tween = std::make_shared<Tween>();
  tween->kind_ = Tween::Kind::Call;
  tween->options_.delay = seconds;
  tween->options_.onComplete = std::move(fn);
  tween->targetKey_ = owner;
  // Makes add() skip its immediate branch, so even with 0 seconds fn waits for an update().
  tween->deferred_ = true;
  return add(std::move(tween), 0);
}

TweenPtr TweenEngine::add(TweenPtr tween, double seconds) {
  tween->durationMs_ = toMs(seconds);
  tween->delayMs_ = toMs(tween->options_.delay);
  tween->createdMs_ = scheduler_.now();
  // With no delay the start values are read now. A duration of 0.25 s becomes 250 ms and the tween
  // is queued; a duration of 0 finishes here, so its callbacks run before the caller has the
  // pointer.
  if (tween->delayMs_ <= 0 && !tween->deferred_) {
    if (!tween->begin(tween->createdMs_)) return tween;
    if (tween->durationMs_ <= 0) {
      tween->finish(tween->endProgress());
      return tween;
    }
  }
  tweens_.push_back(tween);
  return tween;
}

// The target overloads only convert the pointer (never dereference it), so a
// key whose object already died is fine.
void TweenEngine::killTweensOf(const TweenTarget* target, bool complete) {
  killMatching(static_cast<const void*>(target), complete);
}

void TweenEngine::killTweensOf(const void* owner, bool complete) { killMatching(owner, complete); }

bool TweenEngine::isTweening(const TweenTarget* target) const {
  return anyMatching(static_cast<const void*>(target));
}

bool TweenEngine::isTweening(const void* owner) const { return anyMatching(owner); }

void TweenEngine::killMatching(const void* key, bool complete) {
  if (key == nullptr) return;
  // Holding busy_ up keeps prune() from shifting entries while callbacks run, so index i stays
  // valid.
  ++busy_;
  // Only the tweens that exist now; a completion may start new ones for the same key.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    const TweenPtr tween = tweens_[i];  // a callback may grow the list
    if (!tween->active_ || !tween->matches(key)) continue;
    if (complete) {
      tween->complete();
    } else {
      tween->kill();
    }
  }
  --busy_;
  prune();
}

bool TweenEngine::anyMatching(const void* key) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const TweenPtr& tween) { return tween->active_ && tween->matches(key); });
}

void TweenEngine::completeAll() {
  ++busy_;
  bool any = true;
  // Each round ends the tweens present at its start, and a round that finds none active stops the
  // loop. A chain of three tweens, each started by the previous completion, takes three rounds
  // plus an empty one.
  for (int pass = 0; pass < kMaxCompletePasses && any; ++pass) {
    any = false;
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
      const TweenPtr tween = tweens_[i];
      if (!tween->active_) continue;
      any = true;
      tween->complete();
    }
  }
  --busy_;
  if (count() > 0) {
    log::warn("completeAll: tweens keep starting new tweens; " + std::to_string(count()) +
              " left running");
  }
  prune();
}

std::size_t TweenEngine::count() const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const TweenPtr& tween) { return tween->active_; }));
}

void TweenEngine::update() {
  if (updating_) return;  // a callback stepping the scheduler: the outer pass carries on
  updating_ = true;
  ++busy_;
  const double now = scheduler_.now();
  // Tweens started during the pass join the next frame.
  running_.assign(tweens_.begin(), tweens_.end());
  // Iterating the copy keeps each tween alive and the iterators valid even when a callback adds to
  // tweens_.
  for (const TweenPtr& tween : running_) tween->advance(now);
  running_.clear();
  --busy_;
  updating_ = false;
  prune();
}

void TweenEngine::prune() {
  if (busy_ > 0 || pruning_) return;
  pruning_ = true;
  // Compacts in place and keeps the order: for active, ended, active, the third entry moves to
  // slot 1, kept ends at 2 and the ended one goes to dead_.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->active_) {
      if (kept != i) tweens_[kept] = std::move(tweens_[i]);
      ++kept;
    } else {
      dead_.push_back(std::move(tweens_[i]));
    }
  }
  tweens_.resize(kept);
  dead_.clear();  // may run arbitrary destructors; tweens_ is whole again
  pruning_ = false;
}

}  // namespace pimora::platform
