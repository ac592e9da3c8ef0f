/*
 * Converts a save's manifest between JSON and its fields. Reading is strict about the save's
 * number, without which there is no record, and lenient about the rest: a missing or mistyped
 * field keeps its default. Both directions must use the same keys, with the six stage and picture
 * measures nested under "stage".
 */
#include "screens/boardScreen/model/vo/SaveManifestVO.h"

#include <cmath>

namespace pimora {

namespace {

// Leaves the field untouched when the key is absent, holds no number or holds a number that is not
// finite, so the caller's default stands.
void readFinite(const nlohmann::json& object, const char* key, double& field) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return;
  const double value = it->get<double>();
  if (std::isfinite(value)) field = value;
}

}  // namespace

std::optional<SaveManifestVO> SaveManifestVO::fromObject(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto generation = object.find("generation");
  // A generation written as 3.0 parses as floating point and is refused here; 3 passes, and 0
  // falls to the range check below.
  if (generation == object.end() || !generation->is_number_integer()) return std::nullopt;
  SaveManifestVO vo;
  vo.generation = generation->get<long long>();
  if (vo.generation < 1) return std::nullopt;
  if (const auto it = object.find("complete"); it != object.end() && it->is_boolean()) {
    vo.complete = it->get<bool>();
  }
  if (const auto stage = object.find("stage"); stage != object.end() && stage->is_object()) {
    readFinite(*stage, "width", vo.stageWidth);
    readFinite(*stage, "height", vo.stageHeight);
    readFinite(*stage, "pictureScale", vo.pictureScale);
    readFinite(*stage, "pictureX", vo.pictureX);
    readFinite(*stage, "pictureY", vo.pictureY);
    readFinite(*stage, "blinkLayerY", vo.blinkLayerY);
  }
  return vo;
}

nlohmann::json SaveManifestVO::toObject() const {
  return nlohmann::json{{"generation", generation},
                        {"complete", complete},
                        {"stage",
                         {{"width", stageWidth},
                          {"height", stageHeight},
                          {"pictureScale", pictureScale},
                          {"pictureX", pictureX},
                          {"pictureY", pictureY},
                          {"blinkLayerY", blinkLayerY}}}};
}

}  // namespace pimora
