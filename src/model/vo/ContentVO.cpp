/*
 * Converts a picture's record to and from JSON and produces its palette on demand. While the
 * palette is unset, the first colorPalette() call has ContentManager parse it by className;
 * toObject, clone, colorPaletteClone and isFinished all go through that call, so they are not
 * const and may trigger the parse. className must therefore be set before any of them runs.
 */
#include "model/vo/ContentVO.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utils/managers/ContentManager.h"

namespace pimora {
namespace {

using nlohmann::json;

json colorOrNull(const std::optional<std::uint32_t>& color) {
  return color ? json(*color) : json(nullptr);
}

void readText(const json& object, const char* key, std::string& field) {
  if (auto it = object.find(key); it != object.end() && it->is_string()) {
    field = it->get<std::string>();
  }
}

void readFlag(const json& object, const char* key, bool& field) {
  if (auto it = object.find(key); it != object.end() && it->is_boolean()) field = it->get<bool>();
}

void readFiniteNumber(const json& object, const char* key, double& field) {
  if (auto it = object.find(key); it != object.end() && it->is_number()) {
    const double value = it->get<double>();
    if (std::isfinite(value)) field = value;
  }
}

}  // namespace

std::shared_ptr<ContentVO> ContentVO::fromObject(const json& object) {
  auto vo = std::make_shared<ContentVO>();
  if (!object.is_object()) return vo;
  readFlag(object, "visible", vo->visible);
  readText(object, "name", vo->name);
  readText(object, "className", vo->className);
  if (auto it = object.find("colorBlinksPalette"); it != object.end() && it->is_array()) {
    for (const json& item : *it) {
      if (auto color = ColorVO::colorFromJson(item)) vo->colorBlinksPalette.push_back(*color);
    }
  }
  readFiniteNumber(object, "particleSize", vo->particleSize);
  if (auto it = object.find("globalFlashlightColor"); it != object.end()) {
    // An unusable value gives an unset colour, which is also the default of a new record.
    vo->globalFlashlightColor1 = ColorVO::colorFromJson(*it);
  }
  if (auto it = object.find("globalFlashlightColor2"); it != object.end()) {
    vo->globalFlashlightColor2 = ColorVO::colorFromJson(*it);
  }
  if (auto it = object.find("tag"); it != object.end() && it->is_array()) {
    for (const json& item : *it) {
      if (item.is_string()) vo->tag.push_back(item.get<std::string>());
    }
  }
  if (auto it = object.find("colorPalette"); it != object.end() && it->is_array()) {
    ColorVOList palette;
    palette.reserve(it->size());
    // Each item yields a record, a default one if it is not an object, so positions in the list
    // still match the layers.
    for (const json& item : *it) palette.push_back(ColorVO::fromObject(item));
    // Even an empty array counts as a set palette and prevents the later parse; a missing key or a
    // non-array leaves it unset.
    vo->colorPalette_ = std::move(palette);
  }
  readFiniteNumber(object, "lastOpen", vo->lastOpen);
  readFlag(object, "isNew", vo->isNew);
  if (auto it = object.find("showShift"); it != object.end() && it->is_number()) {
    const double value = it->get<double>();
    // The bound keeps the cast inside a 32-bit int; fractions are cut towards zero, so 2.7 becomes
    // 2.
    if (std::isfinite(value) && std::abs(value) < 1e9) vo->showShift = static_cast<int>(value);
  }
  return vo;
}

json ContentVO::toObject() {
  json palette = json::array();
  for (const ColorVOPtr& color : colorPalette()) palette.push_back(color->toObject());
  // JSON has no NaN, so an unset lastOpen is written as null; fromObject skips null and the field
  // stays NaN.
  return json{{"visible", visible},
              {"className", className},
              {"name", name},
              {"colorBlinksPalette", colorBlinksPalette},
              {"particleSize", particleSize},
              {"globalFlashlightColor", colorOrNull(globalFlashlightColor1)},
              {"globalFlashlightColor2", colorOrNull(globalFlashlightColor2)},
              {"tag", tag},
              {"colorPalette", std::move(palette)},
              {"lastOpen", std::isnan(lastOpen) ? json(nullptr) : json(lastOpen)}};
}

std::shared_ptr<ContentVO> ContentVO::clone() {
  auto copy = std::make_shared<ContentVO>();
  copy->visible = visible;
  copy->name = name;
  copy->className = className;
  copy->colorBlinksPalette = colorBlinksPalette;
  copy->particleSize = particleSize;
  copy->globalFlashlightColor1 = globalFlashlightColor1;
  copy->globalFlashlightColor2 = globalFlashlightColor2;
  copy->tag = tag;
  // Copies the pointers, not the records: marking a layer filled through the clone shows here too,
  // while setColorPalette() on the clone leaves this list alone.
  copy->colorPalette_ = colorPalette();
  copy->lastOpen = lastOpen;
  return copy;
}

ColorVOList ContentVO::colorPaletteClone() {
  ColorVOList copy;
  const ColorVOList& source = colorPalette();
  copy.reserve(source.size());
  // The round trip through JSON gives independent records. oryginalColors is not carried over, so
  // in the copy it equals the current colors.
  for (const ColorVOPtr& color : source) copy.push_back(ColorVO::fromObject(color->toObject()));
  return copy;
}

const ColorVOList& ContentVO::colorPalette() {
  if (!colorPalette_) {
    // The palette is stored before storagedColors gets this record, so a colorPalette() call made
    // from there finds it set and does not parse again.
    colorPalette_ = ContentManager::parseContentPalette(className);
    ContentManager::storagedColors(*this);
  }
  return *colorPalette_;
}

// Lists returned earlier by colorPalette() are references to this storage, so replacing it
// invalidates iterators into them.
void ContentVO::setColorPalette(ColorVOList palette) { colorPalette_ = std::move(palette); }

bool ContentVO::isFinished() {
  const ColorVOList& palette = colorPalette();
  return std::all_of(palette.begin(), palette.end(),
                     [](const ColorVOPtr& color) { return color && color->filled; });
}

}  // namespace pimora
