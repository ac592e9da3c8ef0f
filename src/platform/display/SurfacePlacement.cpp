#include "platform/display/SurfacePlacement.h"

#include <cmath>

namespace pimora::platform {

namespace {

/// Values pixman's 16.16 fixed point holds with room to spare for the sums it makes.
constexpr double kFixedLimit = 16384.0;
/// Target boxes wider or taller than this are not placed (pixman's coordinates are 16-bit).
constexpr double kReachLimit = 30000.0;

bool fits(double v) { return std::isfinite(v) && std::abs(v) < kFixedLimit; }

}  // namespace

bool SurfacePlacement::compute(const Matrix& surfaceToTarget, int width, int height,
                               bool bilinear) {
  reach = {};
  if (width <= 0 || height <= 0) return false;
  const Matrix& f = surfaceToTarget;
  const double det = f.a * f.d - f.b * f.c;
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return false;
  // A bilinear sample takes a pixel's neighbours up to half a pixel past the surface's edge.
  const double pad = bilinear ? 0.5 : 0.0;
  const Rect area = f.apply(Rect{-pad, -pad, width + 2 * pad, height + 2 * pad});
  if (!(area.x > -kReachLimit && area.y > -kReachLimit && area.right() < kReachLimit &&
        area.bottom() < kReachLimit)) {
    return false;
  }
  reach = PixelRect::around(area);
  if (reach.empty()) return false;
  // Target pixels to surface pixels, counted from the reach's corner so that the numbers stay
  // small whatever the scale and place.
  const Matrix back = f.inverted() * Matrix::translation(reach.x, reach.y);
  if (!fits(back.a) || !fits(back.b) || !fits(back.c) || !fits(back.d) || !fits(back.tx) ||
      !fits(back.ty)) {
    reach = {};
    return false;
  }
  transform = {};
  transform.matrix[0][0] = pixman_double_to_fixed(back.a);
  transform.matrix[0][1] = pixman_double_to_fixed(back.c);
  transform.matrix[0][2] = pixman_double_to_fixed(back.tx);
  transform.matrix[1][0] = pixman_double_to_fixed(back.b);
  transform.matrix[1][1] = pixman_double_to_fixed(back.d);
  transform.matrix[1][2] = pixman_double_to_fixed(back.ty);
  transform.matrix[2][2] = pixman_fixed_1;
  filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
  return true;
}

}  // namespace pimora::platform
