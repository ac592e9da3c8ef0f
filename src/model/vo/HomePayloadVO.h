#pragma once

#include <optional>
#include <string>

#include "model/vo/PayloadVO.h"

namespace pimora {

/// The home screen's state, carried through the board and settings screens and back.
class HomePayloadVO : public PayloadVO {
 public:
  /// A record with the five fields copied from a plain object; missing or
  /// mistyped keys keep their defaults, null clears the optional texts.
  static HomePayloadVO fromObject(const nlohmann::json& object);
  /// Only contentClassName (null when unset).
  nlohmann::json toObject() const override;
  /// All five fields.
  nlohmann::json publicFields() const override;

  /// Class name of the picture to open on the board; unset when going to settings.
  std::optional<std::string> contentClassName;
  /// Vertical scroll position of the thumbnail grid.
  double thumbsScrollerYPos = 0;
  /// Index of the selected tag in the tag list; -1 for none.
  int tagIndex = -1;
  /// Horizontal scroll position of the tag list.
  int tagScrollerXPos = 0;
  /// Name of the selected tab-bar button ("all", "last_open", "finished"), or none.
  std::optional<std::string> tabBarSelectedButtonName;
};

}  // namespace pimora
