#pragma once

#include <pixman.h>

#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"

namespace pimora::platform {

/// How a surface drawn under a matrix is sampled by pixman: the transform from target pixels
/// to surface pixels, the filter, and the target pixels its samples can reach. Composited with
/// these, a surface of no repeat gives the pixels Cairo gives for it up to a hair at the edges,
/// and every target pixel comes out the same whichever rectangles of the target are drawn.
struct SurfacePlacement {
  /// Maps (target x - reach.x + 0.5, target y - reach.y + 0.5) to the surface point sampled.
  pixman_transform_t transform{};
  pixman_filter_t filter = PIXMAN_FILTER_NEAREST;
  /// The target pixels that may take any of the surface (the whole target plane, uncut).
  PixelRect reach;

  /// The placement of a width x height surface through `surfaceToTarget`, sampled bilinearly
  /// or to the nearest pixel. False when the matrix cannot be inverted or does not fit pixman's
  /// fixed point (then the surface is drawn another way).
  bool compute(const Matrix& surfaceToTarget, int width, int height, bool bilinear);
};

}  // namespace pimora::platform
