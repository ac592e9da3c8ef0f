#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace pimora {

/// Colours as numbers 0xRRGGBB; generated shades may carry an opaque alpha byte above
/// the 24 colour bits, which every consumer ignores.
using ColorList = std::vector<std::uint32_t>;

/// One entry of a picture's palette, which is also one layer of the picture. Shared by
/// the catalogue, the gallery, the board and the palette.
class ColorVO {
 public:
  /// A record whose threshold is AppManager::autoFillPercentage() at this moment.
  ColorVO();

  /// A new record with filled, colors, flashColor, flashColor2, autoFillPercentage and
  /// progress taken from the object's keys of the same names (missing or mistyped keys keep
  /// the defaults), and oryginalColors a copy of colors.
  static std::shared_ptr<ColorVO> fromObject(const nlohmann::json& object);
  /// A colour number from a JSON number that fits 32 bits; none otherwise.
  static std::optional<std::uint32_t> colorFromJson(const nlohmann::json& value);
  /// A plain object with the keys filled, flashColor, flashColor2 (null when unset), colors,
  /// autoFillPercentage and progress.
  nlohmann::json toObject() const;

  /// Sets oryginalColors to a copy of the current colors.
  void makeOryginalColors();
  /// A new list with the same colours as colors.
  ColorList colorsClone() const;

  /// The entry's colours; the first is the layer's main colour.
  ColorList colors;
  /// The colours as read from the catalogue (after expansion); the colour picker returns to them.
  ColorList oryginalColors;
  /// The layer is completed.
  bool filled = false;
  /// The layer's fill in whole percent, 0 to 100.
  int progress = 0;
  /// The layer's first and second highlight colours.
  std::optional<std::uint32_t> flashColor;
  std::optional<std::uint32_t> flashColor2;
  /// The fill, in percent, at which the layer is completed automatically.
  double autoFillPercentage;
};

using ColorVOPtr = std::shared_ptr<ColorVO>;
/// A picture's palette: one shared colour record per layer, in layer order.
using ColorVOList = std::vector<ColorVOPtr>;

}  // namespace pimora
