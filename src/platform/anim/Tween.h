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
/// caller may keep the pointer to kill or complete it early.
class Tween {
 public:
  /// Stops it where it is; no completion callback.
  void kill();
  /// Jumps to the end state, runs the completion callback and stops.
  void complete();
  bool active() const { return active_; }

 private:
  friend class TweenEngine;
  static constexpr int kMaxValues = 8;
  struct Channel {
    TweenProperty property = TweenProperty::X;
    double from = 0;
    double to = 0;
  };
  void start(double nowMs);
  /// Applies progress; returns true when the tween has finished.
  bool advance(double nowMs);
  void apply(double eased);
  void finish();

  std::weak_ptr<TweenTarget> target_;
  const void* targetKey_ = nullptr;
  /// For value tweens: the setter, called with from + (to - from) * eased.
  std::function<void(double)> setter_;
  double valueFrom_ = 0, valueTo_ = 1;
  std::array<Channel, kMaxValues> channels_{};
  int channelCount_ = 0;
  double durationMs_ = 0;
  double createdMs_ = 0;
  double startMs_ = 0;
  bool started_ = false;
  bool active_ = true;
  bool reversed_ = false;
  int runsLeft_ = 0;
  TweenOptions options_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace pimora::platform
