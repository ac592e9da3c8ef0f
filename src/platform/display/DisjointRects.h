#pragma once

#include <vector>

#include "platform/display/DamageList.h"

namespace pimora::platform {

/// The pixels of a DamageList as rectangles that do not overlap, so that drawing through each
/// of them in turn touches every damaged pixel exactly once. Its storage is kept from one
/// assign to the next: once it has grown to the frames' needs, assigning allocates nothing.
class DisjointRects {
 public:
  DisjointRects();

  void assign(const DamageList& damage);
  /// The pieces of `from` cut to `box`.
  void assignInside(const DisjointRects& from, const PixelRect& box);
  /// The pieces of `from` with `hole` cut out of them.
  void assignOutside(const DisjointRects& from, const PixelRect& hole);
  /// The pieces of `from` with every rectangle of `holes` cut out of them.
  void assignOutside(const DisjointRects& from, const DamageList& holes);
  void assignOutside(const DisjointRects& from, const DisjointRects& holes);
  bool empty() const { return rects_.empty(); }
  /// The pixels covered (the pieces do not overlap).
  std::int64_t area() const;
  PixelRect boundingBox() const;
  const PixelRect* begin() const { return rects_.data(); }
  const PixelRect* end() const { return rects_.data() + rects_.size(); }
  std::size_t size() const { return rects_.size(); }

 private:
  /// Appends the parts of `rect` outside `hole` (at most four) to `out`.
  static void appendOutside(const PixelRect& rect, const PixelRect& hole,
                            std::vector<PixelRect>& out);
  template <typename Holes>
  void assignOutsideAll(const DisjointRects& from, const Holes& holes);

  std::vector<PixelRect> rects_;
  std::vector<PixelRect> pending_;
  std::vector<PixelRect> next_;
};

}  // namespace pimora::platform
