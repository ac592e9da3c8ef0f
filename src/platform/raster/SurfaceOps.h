#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

/// A filter result larger than its source: `origin` is where the result's top-left lies in
/// the source's pixel coordinates (zero or negative on each axis).
struct PlacedSurface {
  Surface surface;
  int originX = 0;
  int originY = 0;
};

/// Blends src over dst (source-over) with src's top-left at (dstX, dstY), clipped to dst.
void copyOver(const Surface& src, Surface& dst, int dstX, int dstY);

/// Like copyOver, but each src pixel is first multiplied by the alpha of the mask pixel under
/// it; the mask is aligned with dst, and pixels outside the mask count as alpha 0.
void copyOverMasked(const Surface& src, Surface& dst, int dstX, int dstY, const Surface& mask);

/// Pixels where both a and b have alpha above 0, over their overlapping area from (0, 0).
std::size_t countCoveredPixels(const Surface& a, const Surface& b);

/// Pixels with alpha above 0.
std::size_t countSetPixels(const Surface& surface);

/// Blends a tile repeated in both directions over `area` of dst (source-over), one tile
/// corner landing on (offsetX, offsetY).
void fillPattern(Surface& dst, const Rect& area, const Surface& tile, double offsetX = 0,
                 double offsetY = 0);

/// src drawn over a glow of colour rgb (0xRRGGBB) around its opaque area: src's alpha box-blurred
/// by (blurX, blurY) pixels each side, `passes` times, scaled by strength, clamped to 1 and
/// multiplied by alpha. Same size as src: the glow is cut at src's edges.
Surface outerGlow(const Surface& src, std::uint32_t rgb, double alpha, int blurX, int blurY,
                  double strength, int passes = 2);

/// src drawn over its shadow: src's alpha blurred and scaled as in outerGlow, coloured rgb and
/// moved `distance` pixels (rounded) towards angleDeg (clockwise from +x). The result holds
/// the whole shadow and src.
PlacedSurface dropShadow(const Surface& src, double distance, double angleDeg, std::uint32_t rgb,
                         double alpha, int blurX, int blurY, double strength, int passes = 2);

/// Draws src over dst through m (src pixels -> dst pixels), bilinear when smooth, else nearest,
/// at opacity alpha (0 to 1).
void renderSurface(Surface& dst, const Surface& src, const Matrix& m, bool smooth,
                   double alpha = 1);

/// The `width` x `height` part of `source` from (x, y) as a surface of its own over the same
/// pixels, without a copy: what either draws shows in both. The view keeps the source's pixels
/// alive for as long as it lives. Empty when the part does not lie inside the source.
Surface viewOf(const Surface& source, int x, int y, int width, int height);

/// Makes transparent every pixel of `dst` whose pixel in `where` (same coordinates, over
/// their overlap) is set, so that drawing `dst` afterwards leaves those pixels alone.
void clearWhereSet(Surface& dst, const Surface& where);

}  // namespace pimora::platform
