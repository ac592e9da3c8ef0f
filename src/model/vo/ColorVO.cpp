/*
 * Converts palette entries between JSON and ColorVO records. Reading starts from a default record
 * and takes over only usable values, so bad input gives defaults instead of an error.
 * oryginalColors is not written out; each read of an object refills it from colors.
 */
#include "model/vo/ColorVO.h"

#include <algorithm>
#include <cmath>

#include "utils/managers/AppManager.h"

namespace pimora {
namespace {

using nlohmann::json;

/// Every colour of a JSON array; none when the value is not an array.
std::optional<ColorList> readColorList(const json& value) {
  // No list, unlike an empty one, makes fromObject keep the colors it has.
  if (!value.is_array()) return std::nullopt;
  ColorList list;
  list.reserve(value.size());
  for (const json& item : value) {
    // Unusable items are skipped and later ones move up: [1, "x", 3] becomes [1, 3].
    if (auto color = ColorVO::colorFromJson(item)) list.push_back(*color);
  }
  return list;
}

json colorOrNull(const std::optional<std::uint32_t>& color) {
  return color ? json(*color) : json(nullptr);
}

}  // namespace

std::optional<std::uint32_t> ColorVO::colorFromJson(const json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n);
  } else if (value.is_number()) {
    // Signed and floating-point numbers arrive here. The range test must precede the cast, which
    // is undefined for values that do not fit; NaN fails both comparisons. 255.9 becomes 255, and
    // -1 gives none.
    const double n = value.get<double>();
    if (n >= 0 && n <= 4294967295.0) return static_cast<std::uint32_t>(n);
  }
  return std::nullopt;
}

ColorVO::ColorVO() : autoFillPercentage(AppManager::autoFillPercentage()) {}

std::shared_ptr<ColorVO> ColorVO::fromObject(const json& object) {
  auto vo = std::make_shared<ColorVO>();
  if (!object.is_object()) return vo;
  if (auto it = object.find("filled"); it != object.end() && it->is_boolean()) {
    vo->filled = it->get<bool>();
  }
  if (auto it = object.find("colors"); it != object.end()) {
    if (auto list = readColorList(*it)) vo->colors = std::move(*list);
  }
  if (auto it = object.find("flashColor"); it != object.end())
    vo->flashColor = ColorVO::colorFromJson(*it);
  if (auto it = object.find("flashColor2"); it != object.end())
    vo->flashColor2 = ColorVO::colorFromJson(*it);
  if (auto it = object.find("autoFillPercentage"); it != object.end() && it->is_number()) {
    const double value = it->get<double>();
    if (std::isfinite(value)) vo->autoFillPercentage = value;
  }
  if (auto it = object.find("progress"); it != object.end() && it->is_number()) {
    const double value = it->get<double>();
    // Clamping first keeps the cast in range, and the cast drops the fraction: 99.9 becomes 99,
    // 150 becomes 100. Infinity is ignored, not clamped.
    if (std::isfinite(value)) vo->progress = static_cast<int>(std::clamp(value, 0.0, 100.0));
  }
  // Has to come after colors is read, because it copies the list as it stands.
  vo->makeOryginalColors();
  return vo;
}

json ColorVO::toObject() const {
  return json{{"filled", filled},
              {"flashColor", colorOrNull(flashColor)},
              {"flashColor2", colorOrNull(flashColor2)},
              {"colors", colors},
              {"autoFillPercentage", autoFillPercentage},
              {"progress", progress}};
}

void ColorVO::makeOryginalColors() { oryginalColors = colors; }

ColorList ColorVO::colorsClone() const { return colors; }

}  // namespace pimora
