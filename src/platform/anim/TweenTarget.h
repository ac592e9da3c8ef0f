#pragma once

namespace pimora::platform {

/// The properties a tween can animate.
enum class TweenProperty { X, Y, ScaleX, ScaleY, Rotation, Alpha, TintAmount };

/// Anything whose properties tweens can read and write (display nodes).
class TweenTarget {
 public:
  virtual ~TweenTarget() = default;
  virtual double tweenValue(TweenProperty property) const = 0;
  virtual void setTweenValue(TweenProperty property, double value) = 0;
};

}  // namespace pimora::platform
