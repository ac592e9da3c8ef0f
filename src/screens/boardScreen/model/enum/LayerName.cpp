/*
 * Builds region layer names; the numeric overload converts to text and delegates, so 12 gives
 * "shape12".
 */
#include "screens/boardScreen/model/enum/LayerName.h"

namespace pimora {

std::string LayerName::shapeName(unsigned colorNo) { return shapeName(std::to_string(colorNo)); }

std::string LayerName::shapeName(std::string_view colorNo) {
  std::string name(SHAPE);
  name += colorNo;
  return name;
}

}  // namespace pimora
