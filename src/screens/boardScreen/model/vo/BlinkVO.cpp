/*
 * Converts a blink record to and from JSON, leniently on reading: a bad field falls back to its
 * default instead of failing the whole record. What toObject() writes, fromObject() reads back as
 * an equal record.
 */
#include "screens/boardScreen/model/vo/BlinkVO.h"

#include "model/vo/WholeNumber.h"

namespace pimora {
namespace {

using nlohmann::json;

std::optional<int> readWhole(const json& object, const char* key) {
  const auto it = object.find(key);
  // Text such as "12" is not a number here and counts as missing, while 2.9 is read as 2.
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return BlinkVO::toWhole(it->get<double>());
}

}  // namespace

int BlinkVO::toWhole(double value) { return wholeNumber(value); }

BlinkVO BlinkVO::fromObject(const json& object) {
  BlinkVO vo;
  if (!object.is_object()) return vo;
  if (const auto it = object.find("layerName"); it != object.end() && it->is_string()) {
    vo.layerName = it->get<std::string>();
  }
  vo.x = readWhole(object, "x").value_or(0);
  vo.y = readWhole(object, "y").value_or(0);
  const std::optional<int> localX = readWhole(object, "localX");
  const std::optional<int> localY = readWhole(object, "localY");
  // With localX alone, both stay unset, so reading never yields half a point.
  if (localX && localY) {
    vo.localX = localX;
    vo.localY = localY;
  }
  return vo;
}

json BlinkVO::toObject() const {
  json object{{"layerName", layerName}, {"x", x}, {"y", y}};
  if (localX && localY) {
    object["localX"] = *localX;
    object["localY"] = *localY;
  }
  return object;
}

}  // namespace pimora
