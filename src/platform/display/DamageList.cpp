/*
 * Gathers changed pixel areas into a short list of rectangles, trading exactness for few entries.
 * Each added rectangle is cut to the bounds, then joined with stored ones where that costs no
 * extra area. When the list outgrows its limit, it collapses into one bounding box.
 */
#include "platform/display/DamageList.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pimora::platform {

PixelRect PixelRect::united(const PixelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  const int l = std::min(x, o.x), t = std::min(y, o.y);
  return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
  const int l = std::max(x, o.x), t = std::max(y, o.y);
  const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
  if (r <= l || b <= t) return {};
  return {l, t, r - l, b - t};
}

// Rounds outwards so that partly covered pixels count: x 1.2 with width 2.5 ends at 3.7 and gives
// x 1, width 3.
PixelRect PixelRect::around(const Rect& r) {
  if (r.empty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
      !std::isfinite(r.height)) {
    return {};
  }
  // A quarter of the int range keeps the difference of two clamped edges within int.
  constexpr double kLimit = INT_MAX / 4;
  const double l = std::clamp(std::floor(r.x), -kLimit, kLimit);
  const double t = std::clamp(std::floor(r.y), -kLimit, kLimit);
  const double rr = std::clamp(std::ceil(r.right()), -kLimit, kLimit);
  const double b = std::clamp(std::ceil(r.bottom()), -kLimit, kLimit);
  return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr - l),
          static_cast<int>(b - t)};
}

void DamageList::add(const PixelRect& rect) {
  // Empty bounds mean no limit, not that nothing fits.
  const PixelRect r = bounds_.empty() ? rect : rect.intersected(bounds_);
  if (r.empty()) return;
  insert(r);
}

void DamageList::add(const DamageList& other) {
  for (const PixelRect& r : other) add(r);
}

void DamageList::insert(PixelRect rect) {
  // Joining may make a rectangle that swallows or joins others: repeat until it settles.
  for (std::size_t i = 0; i < count_;) {
    const PixelRect& old = rects_[i];
    if (old.contains(rect)) return;
    const PixelRect joined = old.united(rect);
    // Two 10 x 10 squares side by side join, as 200 pixels equal their sum; with a one-pixel gap
    // the box takes 210 and they stay apart.
    if (rect.contains(old) || joined.area() <= old.area() + rect.area()) {
      rect = joined;
      rects_[i] = rects_[--count_];
      i = 0;
      continue;
    }
    ++i;
  }
  // The limit is checked after the write, so rects_ needs a slot beyond kMaxRects.
  rects_[count_++] = rect;
  if (count_ > kMaxRects) {
    const PixelRect box = boundingBox();
    count_ = 1;
    rects_[0] = box;
  }
}

PixelRect DamageList::boundingBox() const {
  PixelRect box;
  for (const PixelRect& r : *this) box = box.united(r);
  return box;
}

std::int64_t DamageList::pixelCount() const {
  std::int64_t n = 0;
  // Stored rectangles may still overlap, and shared pixels are then counted more than once.
  for (const PixelRect& r : *this) n += r.area();
  return n;
}

bool DamageList::intersects(const PixelRect& rect) const {
  for (const PixelRect& r : *this) {
    if (r.intersects(rect)) return true;
  }
  return false;
}

}  // namespace pimora::platform
