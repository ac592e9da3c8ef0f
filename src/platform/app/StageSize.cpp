#include "platform/app/StageSize.h"

#include <algorithm>
#include <cmath>

namespace pimora::platform {

Size portraitStageSize(const Device& device) {
  const Size full = device.fullScreenSize();
  const Rect visible = device.visibleBounds();
  const double w = std::trunc(std::min(full.width, visible.width));
  const double h = std::trunc(std::min(full.height, visible.height));
  return {std::min(w, h), std::max(w, h)};
}

}  // namespace pimora::platform
