#pragma once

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
class TweenEngine {
 public:
  explicit TweenEngine(Scheduler& scheduler);
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  /// Tweens the target's properties to the given values over `seconds`.
  TweenPtr to(const std::shared_ptr<TweenTarget>& target, double seconds,
              std::initializer_list<TweenValue> values, TweenOptions options = {});
  /// Tweens a plain value from `from` to `to`, calling `setter` each frame.
  /// `owner` (optional) keys it for killTweensOf.
  TweenPtr value(double from, double to, double seconds, std::function<void(double)> setter,
                 TweenOptions options = {}, const void* owner = nullptr);
  /// Calls fn after `seconds` (a tween with no values).
  TweenPtr delayedCall(double seconds, std::function<void()> fn, const void* owner = nullptr);

  /// Kills every tween of a target (or owner key); with complete, they jump
  /// to their end and run their completion first.
  void killTweensOf(const void* target, bool complete = false);
  bool isTweening(const void* target) const;
  /// Forces every running tween to its end state, runs its completion and
  /// removes it (tweens started by those completions end too).
  void completeAll();
  /// Number of tweens alive.
  std::size_t count() const;

  /// Advances every tween to the scheduler's current time (called on each frame).
  void update();

 private:
  TweenPtr add(TweenPtr tween);
  Scheduler& scheduler_;
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> running_;  // reused during update
  Connection frame_;
};

}  // namespace pimora::platform
