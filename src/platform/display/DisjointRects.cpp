/*
 * Turns a list of damaged rectangles, which may overlap, into pieces that share no pixel, and
 * derives further lists by cropping the pieces to a box or cutting holes in them. The cutting is
 * done by appendOutside, which splits one rectangle around another. Intermediate results are built
 * in a second vector and swapped in, so buffers are reused rather than reallocated.
 */
#include "platform/display/DisjointRects.h"

#include <algorithm>

namespace pimora::platform {

namespace {
/// Room for the pieces of a full damage list in the usual case.
constexpr std::size_t kReserved = 4 * DamageList::kMaxRects;
}  // namespace

DisjointRects::DisjointRects() {
  // All three get the same room because they trade buffers through swap.
  rects_.reserve(kReserved);
  pending_.reserve(kReserved);
  next_.reserve(kReserved);
}

void DisjointRects::assign(const DamageList& damage) {
  rects_.clear();
  for (const PixelRect& rect : damage) {
    if (rect.empty()) continue;
    pending_.clear();
    pending_.push_back(rect);
    // Cut away what the pieces so far already cover; what is left of `rect` is new.
    const std::size_t before = rects_.size();
    // `before` counts the pieces of earlier rectangles only; the pieces of `rect` are added after
    // the loop and are already disjoint. The loop ends early once `rect` is fully covered.
    for (std::size_t i = 0; i < before && !pending_.empty(); ++i) {
      next_.clear();
      for (const PixelRect& piece : pending_) appendOutside(piece, rects_[i], next_);
      pending_.swap(next_);
    }
    rects_.insert(rects_.end(), pending_.begin(), pending_.end());
  }
}

void DisjointRects::assignInside(const DisjointRects& from, const PixelRect& box) {
  // `from` must be another object, since this list is emptied before `from` is read.
  rects_.clear();
  for (const PixelRect& piece : from) {
    const PixelRect r = piece.intersected(box);
    if (!r.empty()) rects_.push_back(r);
  }
}

void DisjointRects::assignOutside(const DisjointRects& from, const PixelRect& hole) {
  rects_.clear();
  for (const PixelRect& piece : from) appendOutside(piece, hole, rects_);
}

template <typename Holes>
void DisjointRects::assignOutsideAll(const DisjointRects& from, const Holes& holes) {
  rects_.assign(from.begin(), from.end());
  // Each hole cuts what the earlier holes left, so holes may overlap.
  for (const PixelRect& hole : holes) {
    if (rects_.empty()) return;
    next_.clear();
    for (const PixelRect& piece : rects_) appendOutside(piece, hole, next_);
    rects_.swap(next_);
  }
}

void DisjointRects::assignOutside(const DisjointRects& from, const DamageList& holes) {
  assignOutsideAll(from, holes);
}

void DisjointRects::assignOutside(const DisjointRects& from, const DisjointRects& holes) {
  assignOutsideAll(from, holes);
}

std::int64_t DisjointRects::area() const {
  std::int64_t sum = 0;
  for (const PixelRect& r : rects_) sum += r.area();
  return sum;
}

PixelRect DisjointRects::boundingBox() const {
  PixelRect box;
  for (const PixelRect& r : rects_) box = box.united(r);
  return box;
}

void DisjointRects::appendOutside(const PixelRect& rect, const PixelRect& hole,
                                  std::vector<PixelRect>& out) {
  if (!rect.intersects(hole)) {
    out.push_back(rect);
    return;
  }
  // The strips above and below take the full width; those beside the hole take only the shared
  // rows, so no corner is listed twice. Cutting {2,3,4,5} from {0,0,10,10} gives {0,0,10,3},
  // {0,8,10,2}, {0,3,2,5} and {6,3,4,5}: 80 pixels, which is 100 less the hole's 20.
  if (hole.y > rect.y) out.push_back({rect.x, rect.y, rect.width, hole.y - rect.y});
  if (hole.bottom() < rect.bottom()) {
    out.push_back({rect.x, hole.bottom(), rect.width, rect.bottom() - hole.bottom()});
  }
  const int top = std::max(rect.y, hole.y);
  const int height = std::min(rect.bottom(), hole.bottom()) - top;
  if (hole.x > rect.x) out.push_back({rect.x, top, hole.x - rect.x, height});
  if (hole.right() < rect.right()) {
    out.push_back({hole.right(), top, rect.right() - hole.right(), height});
  }
}

}  // namespace pimora::platform
