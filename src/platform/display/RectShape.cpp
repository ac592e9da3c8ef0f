/*
 * Makes one pixel in the constructor and afterwards changes only the rectangle it is stretched
 * over.
 */
#include "platform/display/RectShape.h"

#include <algorithm>
#include <cmath>

namespace pimora::platform {

RectShape::RectShape(Rect rect, std::uint32_t rgb, double opacity)
    : rect_(rect), rgb_(rgb & 0xFFFFFF), opacity_(std::clamp(opacity, 0.0, 1.0)) {
  const auto a = static_cast<std::uint32_t>(std::lround(opacity_ * 255));
  // An opacity such as 0.001 rounds to alpha 0, which leaves `pixel_` empty, so `renderContent`
  // returns nothing to draw.
  if (a > 0) pixel_ = Surface::filled(1, 1, a << 24 | rgb_);
}

void RectShape::setRect(Rect rect) {
  if (rect == rect_) return;
  rect_ = rect;
  invalidate();
}

RenderContent RectShape::renderContent(double) {
  if (pixel_.empty() || rect_.empty()) return {};
  RenderContent content;
  content.surface = &pixel_;
  content.dest = rect_;
  content.smoothing = false;
  content.opaque = opacity_ >= 1;
  return content;
}

}  // namespace pimora::platform
