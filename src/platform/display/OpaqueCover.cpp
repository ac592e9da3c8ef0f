/*
 * Works out which device pixels a subtree is sure to fill opaque, giving an empty rectangle when
 * in doubt. `of` rejects nodes that let something through, then `ofBody` takes a leaf's rectangle
 * from `placed`, or the largest among the children, and cuts it by the node's clip. `pieces` walks
 * the same way but gathers many rectangles, and `openPart` takes one away from an area. The
 * renderer skips drawing under the result, so a rectangle may be too small but must not be too
 * large.
 */
#include "platform/display/OpaqueCover.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/RectShape.h"

namespace pimora::platform {

namespace {

constexpr double kEpsilon = 1e-6;

bool near(double v, double target) { return std::abs(v - target) < kEpsilon; }
bool axisAligned(const Matrix& m) { return near(m.b, 0) && near(m.c, 0); }
bool rectilinear(const Matrix& m) { return axisAligned(m) || (near(m.a, 0) && near(m.d, 0)); }

/// Whole pixels from rounded edges, as the renderer places solid rectangles and clips.
PixelRect roundedEdges(const Rect& r) {
  // Rounding the edges, not the size, makes shapes that share an edge meet: x 0.4 with width 1.2
  // runs from 0 to 2, where rounding the width would give 1.
  const double l = std::round(r.x), t = std::round(r.y);
  const double w = std::round(r.right()) - l, h = std::round(r.bottom()) - t;
  if (!(w > 0) || !(h > 0) || !std::isfinite(l) || !std::isfinite(t)) return {};
  return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

PixelRect OpaqueCover::placed(const RenderContent& content, const Matrix& m) {
  if (!content.opaque || !content.surface || content.surface->empty() || content.dest.empty()) {
    return {};
  }
  const double sw = content.surface->width(), sh = content.surface->height();
  // From surface pixels to device pixels: a surface 200 wide shown 100 wide under scale 2 gives 2
  // * 100 / 200 = 1, one to one.
  const Matrix f =
      m * Matrix{content.dest.width / sw, 0, 0, content.dest.height / sh, content.dest.x,
                 content.dest.y};
  if (axisAligned(f) && near(f.a, 1) && near(f.d, 1)) {
    const double tx = std::round(f.tx), ty = std::round(f.ty);
    if (!std::isfinite(tx) || !std::isfinite(ty)) return {};
    return {static_cast<int>(tx), static_cast<int>(ty), content.surface->width(),
            content.surface->height()};
  }
  // One unfiltered pixel stretched is a solid rectangle on rounded edges.
  if (sw == 1 && sh == 1 && !content.smoothing && rectilinear(f)) {
    return roundedEdges(f.apply(Rect{0, 0, 1, 1}));
  }
  return {};
}

PixelRect OpaqueCover::of(DisplayObject& node, const Matrix& m, int depth) const {
  if (!node.visible() || node.alpha() < 1) return {};
  if (node.tint() && node.tint()->amount > 0) return {};
  if (node.cacheAsBitmap()) return cached(node, m);
  return ofBody(node, m, depth);
}

PixelRect OpaqueCover::ofBody(DisplayObject& node, const Matrix& m, int depth) const {
  PixelRect cover;
  if (const Container* container = node.asContainer()) {
    // A container at depth 0 gives nothing, but a leaf there still counts.
    if (depth <= 0) return {};
    for (const DisplayObjectPtr& child : container->children()) {
      const PixelRect piece = of(*child, m * child->localMatrix(), depth - 1);
      // Rectangles are not joined: two 50 x 100 halves give one half.
      if (piece.area() > cover.area()) cover = piece;
    }
  } else if (dynamic_cast<Bitmap*>(&node) || dynamic_cast<RectShape*>(&node)) {
    // Only leaves whose content is at hand for the asking: others may draw on demand.
    cover = placed(node.renderContent(std::max(m.scaleX(), m.scaleY())), m);
  }
  if (cover.empty() || !node.clipRect()) return cover;
  // An ellipse or a turned clip has soft edges, so no rectangle is claimed.
  if (node.clipShape() == ClipShape::Ellipse || !rectilinear(m)) return {};
  return cover.intersected(roundedEdges(m.apply(*node.clipRect())));
}

void OpaqueCover::pieces(DisplayObject& node, const Matrix& m, std::vector<PixelRect>& out,
                         std::size_t limit, int depth) const {
  if (out.size() >= limit) return;
  const Container* container = node.asContainer();
  if (container == nullptr || node.cacheAsBitmap() || depth <= 0) {
    const PixelRect cover = of(node, m, depth);
    if (!cover.empty()) out.push_back(cover);
    return;
  }
  if (!node.visible() || node.alpha() < 1) return;
  if (node.tint() && node.tint()->amount > 0) return;
  const bool clipped = node.clipRect().has_value();
  if (clipped && (node.clipShape() == ClipShape::Ellipse || !rectilinear(m))) return;
  // Entries before `first` come from siblings or the caller and must escape this node's clip.
  const std::size_t first = out.size();
  for (const DisplayObjectPtr& child : container->children()) {
    pieces(*child, m * child->localMatrix(), out, limit, depth - 1);
  }
  if (!clipped) return;
  const PixelRect clip = roundedEdges(m.apply(*node.clipRect()));
  std::size_t kept = first;
  for (std::size_t i = first; i < out.size(); ++i) {
    const PixelRect cut = out[i].intersected(clip);
    // `kept` never passes `i`, so compacting in place overwrites no entry still to be read.
    if (!cut.empty()) out[kept++] = cut;
  }
  out.resize(kept);
}

PixelRect OpaqueCover::openPart(const PixelRect& area, const PixelRect& cover) {
  if (!area.intersects(cover)) return area;
  if (cover.contains(area)) return {};
  PixelRect open = area;
  // An area from x 0 to 100 with a cover from 0 to 30 over its full height leaves x 30, width 70.
  // A cover in the middle leaves a strip on both sides, and the rectangle around them is the whole
  // area.
  if (cover.y <= area.y && cover.bottom() >= area.bottom()) {
    if (cover.x <= area.x) {
      open.x = cover.right();
      open.width = area.right() - open.x;
    } else if (cover.right() >= area.right()) {
      open.width = cover.x - area.x;
    }
  } else if (cover.x <= area.x && cover.right() >= area.right()) {
    if (cover.y <= area.y) {
      open.y = cover.bottom();
      open.height = area.bottom() - open.y;
    } else if (cover.bottom() >= area.bottom()) {
      open.height = cover.y - area.y;
    }
  }
  return open;
}

PixelRect OpaqueCover::cached(DisplayObject&, const Matrix&) const { return {}; }

}  // namespace pimora::platform
