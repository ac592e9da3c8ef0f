#include "platform/display/DamageCollector.h"

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

void DamageCollector::collect(Stage& stage, const PixelRect& frame, DamageList& damage,
                              bool afresh) {
  // Clean flags everywhere, so that any change from now on bumps the revisions up to the
  // stage, past the records this walk makes.
  stage.snapshotRevision();
  if (afresh) {
    refresh(stage, stage.localMatrix(), frame);
    damage.add(frame);
  } else {
    visit(stage, stage.localMatrix(), frame, damage);
  }
  damage.add(stage.pendingDamage());
  stage.pendingDamage().clear();
}

PixelRect DamageCollector::area(const Rect& local, const Matrix& m, const PixelRect& view) {
  if (local.empty()) return {};
  const Rect r = m.apply(local);
  return PixelRect::around(
             Rect{r.x - kBleed, r.y - kBleed, r.width + 2 * kBleed, r.height + 2 * kBleed})
      .intersected(view);
}

PixelRect DamageCollector::clipView(const DisplayObject& node, const Matrix& m,
                                    const PixelRect& view) {
  if (!node.clipRect()) return view;
  return view.intersected(PixelRect::around(m.apply(*node.clipRect())));
}

bool DamageCollector::sameLook(const DisplayObject& node, const Matrix& m) {
  const DrawRecord& r = node.drawRecord_;
  const std::optional<Tint>& tint = node.tint();
  const bool sameTint =
      tint ? r.tintRgb == tint->rgb && r.tintAmount == tint->amount : !r.tintRgb.has_value();
  return r.drawn && r.matrix == m && r.alpha == node.alpha() && sameTint;
}

void DamageCollector::record(DisplayObject& node, const Matrix& m) {
  DrawRecord& r = node.drawRecord_;
  r.drawn = true;
  r.matrix = m;
  r.alpha = node.alpha();
  r.tintRgb = node.tint() ? std::optional<std::uint32_t>(node.tint()->rgb) : std::nullopt;
  r.tintAmount = node.tint() ? node.tint()->amount : 0;
  r.revision = node.revision();
  node.wholeChanged_ = false;
  node.changedArea_ = {};
}

PixelRect DamageCollector::visit(DisplayObject& node, const Matrix& m, const PixelRect& view,
                                 DamageList& damage) {
  DrawRecord& r = node.drawRecord_;
  if (!node.visible() || node.alpha() <= 0) {
    if (r.drawn) damage.add(r.bounds);
    r.drawn = false;
    return {};
  }
  if (node.wholeChanged_ || !sameLook(node, m)) {
    if (r.drawn) damage.add(r.bounds);
    const PixelRect now = refresh(node, m, view);
    damage.add(now);
    return now;
  }
  if (r.revision == node.revision()) return r.bounds;
  // Only something inside changed: the node's own part, and its children one by one.
  r.revision = node.revision();
  const PixelRect inner = clipView(node, m, view);
  if (!node.changedArea_.empty()) {
    damage.add(area(node.changedArea_, m, inner));
    node.changedArea_ = {};
  }
  PixelRect bounds = area(node.ownBounds(), m, inner);
  if (const Container* container = node.asContainer()) {
    for (const DisplayObjectPtr& child : container->children()) {
      bounds = bounds.united(visit(*child, m * child->localMatrix(), inner, damage));
    }
  }
  r.bounds = bounds;
  return bounds;
}

PixelRect DamageCollector::refresh(DisplayObject& node, const Matrix& m, const PixelRect& view) {
  DrawRecord& r = node.drawRecord_;
  if (!node.visible() || node.alpha() <= 0) {
    r.drawn = false;
    return {};
  }
  record(node, m);
  const PixelRect inner = clipView(node, m, view);
  PixelRect bounds = area(node.ownBounds(), m, inner);
  if (const Container* container = node.asContainer()) {
    for (const DisplayObjectPtr& child : container->children()) {
      bounds = bounds.united(refresh(*child, m * child->localMatrix(), inner));
    }
  }
  r.bounds = bounds;
  return bounds;
}

}  // namespace pimora::platform
