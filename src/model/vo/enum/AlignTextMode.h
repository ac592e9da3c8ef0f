#pragma once

#include <string_view>

namespace pimora {

/// The text alignments a label can have.
class AlignTextMode {
 public:
  static constexpr std::string_view LEFT = "left";
  static constexpr std::string_view RIGHT = "right";
  static constexpr std::string_view CENTER = "center";
};

}  // namespace pimora
