/*
 * Shows a shared surface as a leaf of the display tree: the setters invalidate the node when
 * something changed, and renderContent hands over a plain pointer to the surface, which the node's
 * shared_ptr keeps alive.
 */
#include "platform/display/SharedBitmap.h"

#include <utility>

namespace pimora::platform {

SharedBitmap::SharedBitmap() = default;

SharedBitmap::SharedBitmap(std::shared_ptr<const Surface> surface) : surface_(std::move(surface)) {}

void SharedBitmap::setSurface(std::shared_ptr<const Surface> surface) {
  // Compares pointers, not pixels: setting the same surface again after its pixels changed does
  // not invalidate.
  if (surface == surface_) return;
  surface_ = std::move(surface);
  invalidate();
}

void SharedBitmap::setSmoothing(bool on) {
  if (smoothing_ == on) return;
  smoothing_ = on;
  invalidate();
}

RenderContent SharedBitmap::renderContent(double) {
  if (!surface_ || surface_->empty()) return {};
  RenderContent content;
  content.surface = surface_.get();
  content.dest = ownBounds();
  content.smoothing = smoothing_;
  return content;
}

Rect SharedBitmap::ownBounds() const {
  if (!surface_) return {};
  return {0, 0, static_cast<double>(surface_->width()), static_cast<double>(surface_->height())};
}

}  // namespace pimora::platform
