/*
 * Strokes part of a ring with cairo into a cached square bitmap and hands that bitmap to the
 * renderer. Changing the fraction only invalidates; the redraw waits until renderContent finds the
 * fraction or scale out of step with what draw last recorded. The returned content points at the
 * member surface, so it must not outlive the shape.
 */
#include "platform/display/ArcShape.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pimora::platform {

ArcShape::ArcShape(double radius, double strokeWidth, std::uint32_t rgb)
    : radius_(std::max(0.0, radius)), strokeWidth_(std::max(0.0, strokeWidth)), rgb_(rgb) {}

void ArcShape::setFraction(double fraction) {
  // NaN is replaced first: clamp would let it through, and it never equals the stored fraction.
  fraction = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
  if (fraction == fraction_) return;
  fraction_ = fraction;
  invalidate();
}

Rect ArcShape::ownBounds() const {
  const double outer = radius_ + strokeWidth_ / 2;
  return {-outer, -outer, 2 * outer, 2 * outer};
}

void ArcShape::draw(double scale) {
  const Rect box = ownBounds();
  const int side = std::max(1, static_cast<int>(std::ceil(box.width * scale)));
  if (surface_.width() != side) {
    surface_ = Surface(side, side);
  } else {
    surface_.clear();
  }
  drawnScale_ = scale;
  drawnFraction_ = fraction_;
  if (fraction_ <= 0 || strokeWidth_ <= 0) return;
  cairo_t* cr = cairo_create(surface_.cairo());
  // The side was rounded up, so the box is stretched to fill it: a 23 unit box at scale 1.5 gets
  // 35 pixels, not 34.5.
  cairo_scale(cr, static_cast<double>(side) / box.width, static_cast<double>(side) / box.height);
  cairo_translate(cr, -box.x, -box.y);
  cairo_set_source_rgb(cr, ((rgb_ >> 16) & 0xFF) / 255.0, ((rgb_ >> 8) & 0xFF) / 255.0,
                       (rgb_ & 0xFF) / 255.0);
  cairo_set_line_width(cr, strokeWidth_);
  const double top = -std::numbers::pi / 2;
  if (fraction_ >= 1) {
    cairo_arc(cr, 0, 0, radius_, 0, 2 * std::numbers::pi);
  } else {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 0, 0, radius_, top, top + 2 * std::numbers::pi * fraction_);
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  surface_.markDirty();
}

RenderContent ArcShape::renderContent(double pixelScale) {
  if (fraction_ <= 0) return {};
  const double scale = std::clamp(pixelScale, 0.05, 16.0);
  // A bitmap within 10% of the wanted scale is kept, so a slow zoom does not redraw every frame.
  const bool rescale = drawnScale_ <= 0 || std::abs(scale / drawnScale_ - 1) > 0.1;
  if (rescale || drawnFraction_ != fraction_) draw(rescale ? scale : drawnScale_);
  RenderContent content;
  content.surface = &surface_;
  content.dest = ownBounds();
  return content;
}

}  // namespace pimora::platform
