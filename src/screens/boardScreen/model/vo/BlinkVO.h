#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pimora {

/// The saved form of one blink placed on a picture.
class BlinkVO {
 public:
  /// A record from a plain object with the keys "layerName", "x", "y", "localX", "localY".
  /// Missing or mistyped keys keep their defaults ("" and 0); numbers are truncated to whole
  /// numbers within the int range. The local point is kept only when both "localX" and
  /// "localY" are numbers.
  static BlinkVO fromObject(const nlohmann::json& object);
  /// The record as a plain object; "localX"/"localY" are left out when there is no local point.
  nlohmann::json toObject() const;

  /// A number truncated towards zero into the int range (NaN becomes 0).
  static int toWhole(double value);

  bool operator==(const BlinkVO&) const = default;

  /// The region layer the blink belongs to: "shape" followed by the colour number.
  std::string layerName;
  /// Where the blink was placed, as handed to the blink layer (usually screen coordinates).
  int x = 0;
  int y = 0;
  /// The same point in the blink layer's own coordinates; absent in records that lack it.
  std::optional<int> localX;
  std::optional<int> localY;
};

}  // namespace pimora
