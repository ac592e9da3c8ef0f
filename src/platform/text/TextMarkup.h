#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pimora::platform {

class FontRegistry;

/// The app's text markup, a small HTML-like subset, turned into Pango markup:
/// `<font color="#rrggbb" size="N" face="AsapBold">`, `<b>`, `<i>`, `<u>`,
/// `<br>` (also `<br/>`), the entities `&amp; &lt; &gt; &quot; &apos; &#N; &#xN;`,
/// and line breaks in the text. Tags left open close at the end; an unknown
/// tag, a stray closing tag or a broken tag makes the markup malformed.
class TextMarkup {
 public:
  /// Pango markup for app markup; font sizes are multiplied by sizeScale.
  /// nullopt, with the reason in *error when given, when the markup is malformed.
  static std::optional<std::string> toPango(std::string_view markup, const FontRegistry& fonts,
                                            double sizeScale = 1, std::string* error = nullptr);
  /// Pango markup that shows the text literally (line breaks kept).
  static std::string escape(std::string_view text);
  /// Whether Pango accepts the markup; the reason in *error when not.
  static bool validPango(std::string_view pangoMarkup, std::string* error = nullptr);
  /// A Pango font size attribute value in pixels ("20px").
  static std::string pixelSize(double size);
};

}  // namespace pimora::platform
