/*
 * Owns a pixel surface and describes it to the renderer by pointer, with drawing hints and an
 * optional rectangle of drawn pixels. That rectangle describes the current surface only, so
 * replacing or taking the pixels clears it, after which it can be set directly or measured by a
 * scan.
 */
#include "platform/display/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pimora::platform {

Bitmap::Bitmap() = default;

Bitmap::Bitmap(Surface surface) : surface_(std::move(surface)) {}

void Bitmap::setSurface(Surface surface) {
  surface_ = std::move(surface);
  drawnArea_.reset();
  invalidate();
}

// The returned surface is dropped at once, which gives up this object's hold on the pixels.
void Bitmap::releasePixels() { takePixels(); }

Surface Bitmap::takePixels() {
  drawnArea_.reset();
  if (surface_.empty()) return {};
  Surface taken = std::move(surface_);  // leaves surface_ empty
  invalidate();
  return taken;
}

void Bitmap::setDrawnArea(std::optional<PixelRect> area) {
  // Clipped so that the stored area never reaches outside the surface.
  if (area) area = area->intersected(PixelRect{0, 0, surface_.width(), surface_.height()});
  drawnArea_ = area;
}

void Bitmap::measureDrawnArea() { setDrawnArea(drawnAreaOf(surface_)); }

PixelRect Bitmap::drawnAreaOf(const Surface& surface) {
  surface.flush();
  int left = surface.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < surface.height(); ++y) {
    const std::uint32_t* row = surface.row(y);
    // Most rows of a layer are empty: one pass that the compiler can run wide.
    std::uint32_t any = 0;
    for (int x = 0; x < surface.width(); ++x) any |= row[x];
    if (any == 0) continue;
    // The row has a nonzero pixel, so neither search needs a bounds check.
    int first = 0;
    while (row[first] == 0) ++first;
    int last = surface.width() - 1;
    while (row[last] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  // Both ends are inclusive, hence the + 1: columns 2 to 5 give width 4. A blank surface gives an
  // empty rectangle.
  return top < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

void Bitmap::growDrawnArea(const PixelRect& area) {
  // An unset area stays unset, since what was drawn earlier is unknown.
  if (drawnArea_) setDrawnArea(drawnArea_->united(area));
}

void Bitmap::setSmoothing(bool on) {
  if (smoothing_ == on) return;
  smoothing_ = on;
  invalidate();
}

void Bitmap::setOpaque(bool on) { opaque_ = on; }

RenderContent Bitmap::renderContent(double) {
  if (surface_.empty()) return {};
  RenderContent content;
  content.surface = &surface_;
  content.dest = ownBounds();
  content.smoothing = smoothing_;
  content.opaque = opaque_;
  content.drawnArea = drawnArea_;
  return content;
}

Rect Bitmap::ownBounds() const {
  return {0, 0, static_cast<double>(surface_.width()), static_cast<double>(surface_.height())};
}

}  // namespace pimora::platform
