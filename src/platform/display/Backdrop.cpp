#include "platform/display/Backdrop.h"

#include <pixman.h>

#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"

namespace pimora::platform {

namespace {

/// Every ancestor of the node draws straight into the frame (no group or cache of its own),
/// so that the node's pixels go into the frame over exactly what was drawn before it.
bool drawnStraightIntoFrame(const DisplayObject& node) {
  for (const DisplayObject* a = node.parent(); a; a = a->parent()) {
    if (!a->drawRecord().drawn || DamageCollector::drawnAsOne(*a, a->drawRecord().matrix)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void Backdrop::offer(DisplayObject& node) {
  if (candidate_.lock().get() == &node) return;
  candidate_ = node.weak_from_this();
  valid_ = false;
}

Backdrop::Use Backdrop::plan(const DisplayObject& node, const DamageCollector::Watch& watch,
                             const DisjointRects& damage) {
  const PixelRect area = node.drawRecord().bounds;
  if (!watch.passed || !node.keepsBackdrop() || !node.drawRecord().drawn || area.empty() ||
      !drawnStraightIntoFrame(node)) {
    valid_ = false;
    return Use::None;
  }
  std::int64_t damagedInside = 0;
  for (const PixelRect& piece : damage) damagedInside += piece.intersected(area).area();
  const bool underChanged = watch.below.intersects(area);
  if (valid_ && owner_ == &node && area_ == area && !underChanged) {
    return damagedInside > 0 ? Use::Reuse : Use::None;
  }
  valid_ = false;
  // Building takes every pixel of the area drawn afresh, up to the node.
  if (damagedInside != area.area()) return Use::None;
  if (pixels_.width() != area.width || pixels_.height() != area.height) {
    pixels_ = Surface(area.width, area.height);
    if (pixels_.empty()) return Use::None;
  }
  owner_ = &node;
  area_ = area;
  return Use::Build;
}

void Backdrop::keep(const Surface& frame) {
  frame.flush();
  pixman_image_composite32(PIXMAN_OP_SRC, frame.pixman(), nullptr, pixels_.pixman(), area_.x,
                           area_.y, 0, 0, 0, 0, area_.width, area_.height);
  pixels_.markDirty();
  valid_ = true;
}

void Backdrop::restore(Surface& frame, const DisjointRects& pieces) const {
  pixels_.flush();
  frame.flush();
  for (const PixelRect& piece : pieces) {
    const PixelRect r = piece.intersected(area_);
    if (r.empty()) continue;
    pixman_image_composite32(PIXMAN_OP_SRC, pixels_.pixman(), nullptr, frame.pixman(),
                             r.x - area_.x, r.y - area_.y, 0, 0, r.x, r.y, r.width, r.height);
  }
  frame.markDirty();
}

}  // namespace pimora::platform
