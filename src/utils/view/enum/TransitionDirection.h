#pragma once

namespace pimora {

/// How a screen moves during a transition. Only LEFT_TO_RIGHT and RIGHT_TO_LEFT
/// move anything; the others keep the screen at x = 0.
struct TransitionDirection final {
  static constexpr unsigned NONE = 0;
  static constexpr unsigned LEFT_TO_RIGHT = 1;
  static constexpr unsigned RIGHT_TO_LEFT = 2;
  static constexpr unsigned UP_TO_DOWN = 3;
  static constexpr unsigned DOWN_TO_UP = 4;
};

}  // namespace pimora
