#pragma once

namespace pimora {

/// How a held finger puts glitter on the board (the values kept under "paitingMode").
struct PaintingModes {
  /// Glitter falls from around the finger onto the viewfinder ring below it.
  static constexpr unsigned NORMAL = 0;
  /// Glitter puffs land right under the finger.
  static constexpr unsigned SPRAY = 1;
};

}  // namespace pimora
