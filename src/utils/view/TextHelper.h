#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "model/vo/enum/AlignTextMode.h"
#include "platform/display/Container.h"
#include "platform/text/TextFormat.h"

namespace pimora {

/// Makes the app's static text labels.
class TextHelper {
 public:
  static constexpr double DEFAULT_FONT_SIZE = 36;
  static constexpr std::uint32_t DEFAULT_COLOR = 0x4CCBD2;
  /// Extra space between lines in design pixels.
  static constexpr double LINE_SPACING = 13;
  static constexpr std::uint32_t BORDER_COLOR = 0xFF0000;

  /// A label: the text (app markup) in `AsapRegular` at fontSize design
  /// pixels times the content scale factor, rendered into a bitmap inside a
  /// container whose origin is the text's left edge, centre or right edge
  /// (by `align`). autoSize is "none", "left", "center" or "right"; width and
  /// height are stage pixels, -1 for automatic.
  static std::shared_ptr<platform::Container> getTextField(
      std::string_view text, double fontSize = DEFAULT_FONT_SIZE,
      std::uint32_t color = DEFAULT_COLOR, std::string_view align = AlignTextMode::LEFT,
      std::string_view autoSize = "left", double width = -1, double height = -1,
      bool multiline = false, bool border = false, bool wordWrap = false);

  /// Reads the font family of the build settings ("fontFamily" in the package's
  /// config.json) and maps the app's typefaces to it; a missing file or key
  /// keeps the default family.
  static void configureFonts(const std::filesystem::path& assets);

  /// "left", "center", "right" (anything else: left).
  static platform::TextAlign alignOf(std::string_view align);
  /// "none", "left", "center", "right" (anything else: left).
  static platform::AutoSize autoSizeOf(std::string_view autoSize);
};

}  // namespace pimora
