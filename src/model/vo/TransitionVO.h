#pragma once

#include "platform/anim/Ease.h"
#include "utils/view/enum/TransitionDirection.h"

namespace pimora {

/// One slide of a hand-over: direction, easing, time and delay in seconds, and
/// (for the in-transition) the child position the new screen is inserted at.
struct TransitionVO {
  TransitionVO() = default;
  TransitionVO(unsigned direction, platform::Ease ease, double time = 1, double delay = 0,
               unsigned index = 1)
      : direction(direction), ease(ease), time(time), delay(delay), index(index) {}

  unsigned direction = TransitionDirection::NONE;
  platform::Ease ease = platform::eases::linear;
  double time = 1;
  double delay = 0;
  unsigned index = 1;
};

}  // namespace pimora
