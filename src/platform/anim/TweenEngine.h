#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/core/Connection.h"

namespace pimora::platform {

class Scheduler;

/// Runs tweens on the scheduler's frame tick. Targets are held weakly: a
/// tween whose target died ends silently. Start values are read when the
/// delay has passed. A tween of zero time (and no delay) ends inside to().
/// Tweens may be created, killed or completed from inside tween callbacks.
class TweenEngine {
 public:
  explicit TweenEngine(Scheduler& scheduler);
  /// Kills the tweens left (no callbacks run).
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  /// Tweens the target's properties to the given values over `seconds`
  /// (at most 8 values). A null target gives a tween that is already over.
  TweenPtr to(const std::shared_ptr<TweenTarget>& target, double seconds,
              std::initializer_list<TweenValue> values, TweenOptions options = {});
  /// Tweens a plain value from `from` to `to`, calling `setter` each frame.
  /// `owner` (optional) keys it for killTweensOf.
  TweenPtr value(double from, double to, double seconds, std::function<void(double)> setter,
                 TweenOptions options = {}, const void* owner = nullptr);
  /// Calls fn on the first frame at least `seconds` from now (never inside
  /// this call, even for 0): a tween with no values.
  TweenPtr delayedCall(double seconds, std::function<void()> fn, const void* owner = nullptr);

  /// Kills every tween of a target; with complete, they jump to their end
  /// and run their completion first. Pass the node itself: a DisplayObject*
  /// converts to its TweenTarget part, which is what tweens are keyed by.
  void killTweensOf(const TweenTarget* target, bool complete = false);
  /// The same for an owner key given to value() or delayedCall() (compared
  /// as given), or a target's object address as a plain pointer.
  void killTweensOf(const void* owner, bool complete = false);
  bool isTweening(const TweenTarget* target) const;
  bool isTweening(const void* owner) const;
  /// Forces every running tween to its end state, runs its completion and
  /// removes it (tweens started by those completions end too, up to
  /// kMaxCompletePasses rounds).
  void completeAll();
  /// Number of tweens alive.
  std::size_t count() const;

  /// Advances every tween to the scheduler's current time (called on each frame).
  void update();

  static constexpr int kMaxCompletePasses = 1000;

 private:
  TweenPtr add(TweenPtr tween, double seconds);
  void killMatching(const void* key, bool complete);
  bool anyMatching(const void* key) const;
  /// Drops ended tweens unless a pass over the list is running.
  void prune();

  Scheduler& scheduler_;
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> running_;  // reused during update
  std::vector<TweenPtr> dead_;     // reused during prune
  int busy_ = 0;
  bool updating_ = false;
  bool pruning_ = false;
  Connection frame_;
};

}  // namespace pimora::platform
