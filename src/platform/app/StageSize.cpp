/*
 * Derives portrait sizes by plain arithmetic, with no state kept between calls.
 */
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

Rect portraitArea(Size area) {
  // For 1920 x 1080 this is trunc(607.5) = 607, and the column starts at floor(656.5) = 656.
  const double w = std::trunc(area.height * 9 / 16);
  if (area.width <= w || area.height <= 0) return {0, 0, area.width, area.height};
  return {std::floor((area.width - w) / 2), 0, w, area.height};
}

}  // namespace pimora::platform
