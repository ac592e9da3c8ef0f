/*
 * Keeps two letterbox layouts of one stage, in window units for input and in pixels for drawing;
 * update must run before points are converted.
 */
#include "platform/app/Viewport.h"

#include <algorithm>
#include <cmath>

namespace pimora::platform {

Rect Viewport::fit(Size content, Size area) {
  if (content.width <= 0 || content.height <= 0 || area.width <= 0 || area.height <= 0) {
    return {};
  }
  const double scale = std::min(area.width / content.width, area.height / content.height);
  const double w = content.width * scale, h = content.height * scale;
  return {(area.width - w) / 2, (area.height - h) / 2, w, h};
}

void Viewport::update(Size stage, Size window, Size output) {
  stage_ = stage;
  window_ = window;
  windowRect_ = fit(stage, window);
  const Rect r = fit(stage, output);
  // Rounding both edges and subtracting keeps the far edge true: x = 10.4 and width 20.3 give 10
  // to 31, so 21.
  const double left = std::round(r.x), top = std::round(r.y);
  outputRect_ = {left, top, std::round(r.right()) - left, std::round(r.bottom()) - top};
}

Point Viewport::toStage(Point window) const {
  // Without a layout, points pass unchanged, which also avoids dividing by zero.
  if (windowRect_.empty()) return window;
  return {(window.x - windowRect_.x) * stage_.width / windowRect_.width,
          (window.y - windowRect_.y) * stage_.height / windowRect_.height};
}

Point Viewport::touchToStage(double nx, double ny) const {
  return toStage({nx * window_.width, ny * window_.height});
}

}  // namespace pimora::platform
