#pragma once

#include <cstdint>
#include <string>

namespace pimora::platform {

/// How the lines of a text sit inside its field.
enum class TextAlign { Left, Center, Right };

/// How a field fits its text: None keeps the set size; the others size the
/// field to the text and keep its left edge, centre or right edge at the
/// node's origin.
enum class AutoSize { None, Left, Center, Right };

/// The look of a text field's text where markup does not say otherwise.
struct TextFormat {
  /// A registered typeface ("AsapRegular", "AsapBold") or a family name.
  std::string font = "AsapRegular";
  /// Size in local units (pixels at scale 1).
  double size = 12;
  /// 0xRRGGBB.
  std::uint32_t color = 0x000000;
  bool bold = false;
  TextAlign align = TextAlign::Left;
  /// Extra space between lines, in local units.
  double leading = 0;

  bool operator==(const TextFormat&) const = default;
};

}  // namespace pimora::platform
