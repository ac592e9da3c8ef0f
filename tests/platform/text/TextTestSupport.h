#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora::platform::testing {

/// The bounding box of the pixels whose alpha is above `threshold`; empty when none.
inline Rect inkBounds(const Surface& s, int threshold = 40) {
  int left = s.width(), top = s.height(), right = -1, bottom = -1;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if ((s.getPixel(x, y) >> 24) <= static_cast<std::uint32_t>(threshold)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return Rect{double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

/// The colour of the most opaque pixel inside `area` (straight 0xAARRGGBB).
inline std::uint32_t strongestPixel(const Surface& s, Rect area) {
  std::uint32_t best = 0;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.bottom()); ++y) {
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.right()); ++x) {
      const std::uint32_t p = s.getPixel(x, y);
      if ((p >> 24) > (best >> 24)) best = p;
    }
  }
  return best;
}

/// Whether each colour channel of `argb` is within `tolerance` of `rgb`.
inline bool sameColor(std::uint32_t argb, std::uint32_t rgb, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((argb >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

}  // namespace pimora::platform::testing
