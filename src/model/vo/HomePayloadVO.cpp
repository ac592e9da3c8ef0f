/*
 * Reads the home screen's state from JSON and writes it in two sizes: toObject gives the picture's
 * class name alone, publicFields the whole state. Reading toObject's result back therefore
 * restores contentClassName and leaves the other fields at their defaults.
 */
#include "model/vo/HomePayloadVO.h"

#include "model/vo/WholeNumber.h"

namespace pimora {
namespace {

using nlohmann::json;

void readText(const json& object, const char* key, std::optional<std::string>& field) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (it->is_string()) {
    field = it->get<std::string>();
  } else if (it->is_null()) {
    // Null clears the field, whereas a value of another wrong type, such as a number, leaves it as
    // it was.
    field.reset();
  }
}

json textOrNull(const std::optional<std::string>& field) {
  return field ? json(*field) : json(nullptr);
}

}  // namespace

HomePayloadVO HomePayloadVO::fromObject(const json& object) {
  HomePayloadVO vo;
  if (!object.is_object()) return vo;
  readText(object, "contentClassName", vo.contentClassName);
  readText(object, "tabBarSelectedButtonName", vo.tabBarSelectedButtonName);
  if (auto it = object.find("thumbsScrollerYPos"); it != object.end() && it->is_number()) {
    vo.thumbsScrollerYPos = it->get<double>();
  }
  if (auto it = object.find("tagIndex"); it != object.end() && it->is_number()) {
    // A plain cast would be undefined for a number beyond int. Here 2.9 becomes 2 and 1e12 becomes
    // the largest int.
    vo.tagIndex = wholeNumber(it->get<double>());
  }
  if (auto it = object.find("tagScrollerXPos"); it != object.end() && it->is_number()) {
    vo.tagScrollerXPos = wholeNumber(it->get<double>());
  }
  return vo;
}

json HomePayloadVO::toObject() const {
  return json{{"contentClassName", textOrNull(contentClassName)}};
}

json HomePayloadVO::publicFields() const {
  return json{{"contentClassName", textOrNull(contentClassName)},
              {"thumbsScrollerYPos", thumbsScrollerYPos},
              {"tagIndex", tagIndex},
              {"tagScrollerXPos", tagScrollerXPos},
              {"tabBarSelectedButtonName", textOrNull(tabBarSelectedButtonName)}};
}

}  // namespace pimora
