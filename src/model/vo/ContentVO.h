#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "model/vo/ColorVO.h"

namespace pimora {

/// One picture of the catalogue together with the user's progress on it. The catalogue
/// makes the records once; the gallery, the board and the palette share the same objects.
class ContentVO {
 public:
  /// The default highlight colours of a picture.
  static constexpr std::uint32_t FLASHLIGHT_COLOR_1 = 0x4DCBD2;
  static constexpr std::uint32_t FLASHLIGHT_COLOR_2 = 0xCAF0F2;

  /// A new record from the keys visible, name, className, colorBlinksPalette, particleSize,
  /// globalFlashlightColor (into globalFlashlightColor1), globalFlashlightColor2, tag,
  /// colorPalette, lastOpen, isNew and showShift; a missing or mistyped key leaves its field
  /// at the default, and a palette left unset is parsed on its first read.
  static std::shared_ptr<ContentVO> fromObject(const nlohmann::json& object);
  /// A plain object with the keys visible, className, name, colorBlinksPalette, particleSize,
  /// globalFlashlightColor, globalFlashlightColor2, tag, colorPalette (each colour record's
  /// toObject) and lastOpen (null when not a number); isNew and showShift are not written.
  /// Reads colorPalette, so it may parse the palette.
  nlohmann::json toObject();
  /// A new record with the same fields that shares this record's colour records; it is not
  /// new and its release delay is 0.
  std::shared_ptr<ContentVO> clone();
  /// A new list of new colour records, each a fromObject of the source record's toObject.
  ColorVOList colorPaletteClone();

  /// One colour record per layer. The first read parses the palette from the catalogue
  /// (expanding single colours and merging stored progress) and keeps it.
  const ColorVOList& colorPalette();
  /// Replaces the palette; later reads return this list.
  void setColorPalette(ColorVOList palette);
  /// Whether the palette has been parsed or set; reading it does not parse.
  bool hasColorPalette() const { return colorPalette_.has_value(); }
  /// True when every colour record of the palette is filled (an empty palette counts as
  /// finished); recomputed on every call, parsing the palette if needed.
  bool isFinished();

  /// The picture's name: its art file, its folder of saved work, its thumbnail cache key.
  std::string name;
  /// The picture's key in the catalogue index and in the local store.
  std::string className;
  /// Shown in the gallery.
  bool visible = false;
  /// Released late and marked new.
  bool isNew = false;
  /// Days after the first run at which a new picture is released.
  int showShift = 0;
  /// The picture's tags.
  std::vector<std::string> tag;
  /// When the board was last left on this picture, Unix milliseconds; NaN when never.
  double lastOpen = std::numeric_limits<double>::quiet_NaN();
  /// Size of the glitter particles in catalogue units.
  double particleSize = 6;
  /// The picture's first and second highlight colours.
  std::optional<std::uint32_t> globalFlashlightColor1;
  std::optional<std::uint32_t> globalFlashlightColor2;
  /// Colours of the blinks of the finished picture.
  ColorList colorBlinksPalette;

 private:
  std::optional<ColorVOList> colorPalette_;
};

using ContentVOPtr = std::shared_ptr<ContentVO>;

}  // namespace pimora
