#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"

namespace pimora::platform {

/// A rectangle of whole pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{width} * height; }
  bool contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  bool intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && o.x < right() && x < o.right() && o.y < bottom() &&
           y < o.bottom();
  }
  /// The smallest rectangle holding both; an empty side is ignored.
  PixelRect united(const PixelRect& o) const;
  PixelRect intersected(const PixelRect& o) const;
  Rect toRect() const { return {double(x), double(y), double(width), double(height)}; }
  /// The whole pixels touched by a rectangle (rounded outwards); empty for an empty or
  /// non-finite one.
  static PixelRect around(const Rect& r);
  bool operator==(const PixelRect&) const = default;
};

/// A short list of damaged pixel rectangles. A rectangle inside one already listed is
/// dropped, two are joined when their union is no larger than both together, and past
/// kMaxRects the list collapses into its bounding box. Fixed storage: adding never allocates.
class DamageList {
 public:
  static constexpr std::size_t kMaxRects = 20;

  /// Adds a rectangle, clipped to the bounds set by setBounds (if any).
  void add(const PixelRect& rect);
  void add(const DamageList& other);
  /// Rectangles outside `bounds` are cut to it; an empty bounds rectangle cuts nothing.
  void setBounds(const PixelRect& bounds) { bounds_ = bounds; }
  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const PixelRect& operator[](std::size_t i) const { return rects_[i]; }
  const PixelRect* begin() const { return rects_.data(); }
  const PixelRect* end() const { return rects_.data() + count_; }
  /// The union of all rectangles.
  PixelRect boundingBox() const;
  /// The sum of the rectangles' areas (pixels redrawn; where two overlap, counted twice).
  std::int64_t pixelCount() const;
  /// True when some rectangle meets `rect`.
  bool intersects(const PixelRect& rect) const;

 private:
  void insert(PixelRect rect);

  std::array<PixelRect, kMaxRects + 1> rects_{};
  std::size_t count_ = 0;
  PixelRect bounds_;
};

}  // namespace pimora::platform
