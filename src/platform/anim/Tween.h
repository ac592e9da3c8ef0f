#pragma once

#include <array>
#include <functional>
#include <memory>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenTarget.h"

namespace pimora::platform {

class TweenEngine;

/// One end value of a tween.
struct TweenValue {
  TweenProperty property;
  double to;
};

/// How a tween runs. Times are in seconds.
struct TweenOptions {
  double delay = 0;
  Ease ease = nullptr;  // null = linear
  /// Extra runs after the first: 0 = once, -1 = for ever.
  int repeat = 0;
  /// Every other run goes backwards.
  bool yoyo = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
};

/// A running tween. The engine holds it until it ends or is killed; the
/// caller may keep the pointer to kill or complete it early. Both are safe
/// from anywhere, also from the tween's own callbacks.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  /// Stops it where it is; no completion callback.
  void kill();
  /// Jumps to the end state (the end of the last run; for endless repeats the
  /// end of the current forward run), runs onUpdate and onComplete, and stops.
  void complete();
  bool active() const { return active_; }

 private:
  friend class TweenEngine;
  static constexpr int kMaxValues = 8;
  enum class Kind { Target, Value, Call };
  struct Channel {
    TweenProperty property = TweenProperty::X;
    double from = 0;
    double to = 0;
  };
  /// Starts the runs at startMs and reads the start values; false when the target died.
  bool begin(double startMs);
  /// Brings the tween to nowMs: waits out the delay, applies progress, ends it after its last run.
  void advance(double nowMs);
  /// Sets every value at eased progress (0 and 1 give the start and end values exactly).
  void apply(double eased);
  /// Applies eased progress, stops, then runs onUpdate and onComplete.
  void finish(double eased);
  /// Stops without callbacks and lets them go.
  void drop();
  void notifyUpdate();
  /// Eased progress of the end state (see complete()).
  double endProgress() const;
  bool targetDead() const { return kind_ == Kind::Target && target_.expired(); }
  /// True when key is this tween's TweenTarget, its target's object or its owner.
  bool matches(const void* key) const;

  Kind kind_ = Kind::Target;
  std::weak_ptr<TweenTarget> target_;
  /// The TweenTarget address for target tweens, else the owner given to the engine.
  const void* targetKey_ = nullptr;
  /// The address of the target's most derived object (target tweens only).
  const void* objectKey_ = nullptr;
  /// For value tweens: the setter, called with from + (to - from) * eased.
  std::function<void(double)> setter_;
  double valueFrom_ = 0, valueTo_ = 1;
  std::array<Channel, kMaxValues> channels_{};
  int channelCount_ = 0;
  double durationMs_ = 0;
  double delayMs_ = 0;
  double createdMs_ = 0;
  double startMs_ = 0;
  bool started_ = false;
  bool active_ = true;
  /// Never ends inside its creating call, even with no time (delayed calls).
  bool deferred_ = false;
  TweenOptions options_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace pimora::platform
