#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace pimora {

/// The small record a picture's save leaves in its folder ("save.json"): which save the files
/// belong to, whether that save got all of them into place, and where the picture lay on the
/// stage it was painted on, so that blinks come back where they were at another stage size.
class SaveManifestVO {
 public:
  /// A record from a plain object; nullopt when "generation" is not a whole number >= 1.
  static std::optional<SaveManifestVO> fromObject(const nlohmann::json& object);
  nlohmann::json toObject() const;

  bool operator==(const SaveManifestVO&) const = default;

  /// The save's number, one more than the save before it (1 for the first).
  long long generation = 0;
  /// True once every file of the save is in place; false while they are being renamed.
  bool complete = false;
  /// The stage size the picture was painted at, in pixels (0 when unknown).
  double stageWidth = 0;
  double stageHeight = 0;
  /// The picture's scale and top-left corner in the board's view, and the blink layer's top.
  double pictureScale = 0;
  double pictureX = 0;
  double pictureY = 0;
  double blinkLayerY = 0;
};

}  // namespace pimora
