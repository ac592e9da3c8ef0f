#pragma once

#include <string>
#include <string_view>

namespace pimora {

/// Names of the picture's layers on the board.
struct LayerName {
  /// The preview layer (the picture's template).
  static constexpr std::string_view PREVIEW = "preview";
  /// The overlay layer.
  static constexpr std::string_view BKGN = "bkgn";
  /// Prefix of the colour regions: region c is "shape" followed by c.
  static constexpr std::string_view SHAPE = "shape";
  /// The blink layer.
  static constexpr std::string_view BLINK = "blink";

  /// The name of colour region `colorNo` ("shape1" for colour 1).
  static std::string shapeName(unsigned colorNo);
  /// The name of the region of a colour given by its number text ("shape" + "2").
  static std::string shapeName(std::string_view colorNo);
};

}  // namespace pimora
