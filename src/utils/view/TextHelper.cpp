/*
 * Builds static labels by laying text out in a temporary field, rendering it once and keeping only
 * the bitmap, so a changed text needs a new label. Sizes follow the content scale factor, while
 * explicit widths and heights are used as given. The font family is set separately in the shared
 * registry, from the app's configuration.
 */
#include "utils/view/TextHelper.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/storage/Files.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

// Matching is exact and case-sensitive, as it is for the auto-size names.
platform::TextAlign TextHelper::alignOf(std::string_view align) {
  if (align == AlignTextMode::CENTER) return platform::TextAlign::Center;
  if (align == AlignTextMode::RIGHT) return platform::TextAlign::Right;
  return platform::TextAlign::Left;
}

platform::AutoSize TextHelper::autoSizeOf(std::string_view autoSize) {
  if (autoSize == "none") return platform::AutoSize::None;
  if (autoSize == "center") return platform::AutoSize::Center;
  if (autoSize == "right") return platform::AutoSize::Right;
  return platform::AutoSize::Left;
}

std::shared_ptr<platform::Container> TextHelper::getTextField(
    std::string_view text, double fontSize, std::uint32_t color, std::string_view align,
    std::string_view autoSize, double width, double height, bool multiline, bool border,
    bool wordWrap) {
  const double k = ScaleManager::contentScaleFactor();
  platform::TextFormat format;
  format.font = "AsapRegular";
  format.size = fontSize * k;
  // Drops any alpha byte, so 0xFF4CCBD2 becomes 0x4CCBD2.
  format.color = color & 0xFFFFFF;
  format.align = alignOf(align);
  format.leading = LINE_SPACING * k;
  format.bold = false;

  platform::TextField field;
  field.setFormat(format);
  field.setMarkupScale(k);
  // The field's own box starts at 0; the container below places the origin.
  const platform::AutoSize mode = autoSizeOf(autoSize);
  // Centre and right modes also become Left here, so the field's box stays put and only align
  // decides the label's origin.
  field.setAutoSize(mode == platform::AutoSize::None ? mode : platform::AutoSize::Left);
  field.setMultiline(multiline);
  field.setWordWrap(wordWrap);
  field.setBorder(border);
  if (width != -1) field.setFieldWidth(width);
  if (height != -1) field.setFieldHeight(height);
  field.setHtmlText(std::string(text));

  auto bitmap = std::make_shared<platform::Bitmap>(field.renderToSurface(1));
  const double w = bitmap->surface().width();
  // A centred bitmap 200 pixels wide goes to x = -100; right-aligned, it goes to -200.
  if (format.align == platform::TextAlign::Center) bitmap->setX(-w / 2);
  if (format.align == platform::TextAlign::Right) bitmap->setX(-w);
  auto container = std::make_shared<platform::Container>();
  container->addChild(bitmap);
  return container;
}

void TextHelper::configureFonts(const std::filesystem::path& assets) {
  platform::FontRegistry& fonts = platform::FontRegistry::shared();
  const std::filesystem::path path = assets / "config.json";
  const std::optional<std::string> text = platform::files::readTextFile(path);
  if (!text) {
    fonts.setFamily({});
    return;
  }
  // With exceptions off, malformed JSON comes back as a discarded value, which the next check
  // catches.
  const nlohmann::json config = nlohmann::json::parse(*text, nullptr, false);
  if (config.is_discarded() || !config.is_object()) {
    platform::log::warn("TextHelper: " + path.string() + " is not a JSON object; default font");
    fonts.setFamily({});
    return;
  }
  const auto family = config.find("fontFamily");
  // The type check comes first because get would throw on a non-string value.
  if (family != config.end() && family->is_string()) {
    fonts.setFamily(family->get<std::string>());
  } else {
    fonts.setFamily({});
  }
}

}  // namespace pimora
