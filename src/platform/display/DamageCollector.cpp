#include "platform/display/DamageCollector.h"

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

const DamageCollector::GroupChanges::Entry* DamageCollector::GroupChanges::find(
    const DisplayObject& node) const {
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].node == &node) return &entries[i];
  }
  return nullptr;
}

void DamageCollector::collect(Stage& stage, const PixelRect& frame, DamageList& damage,
                              bool afresh, Watch* watch, GroupChanges* groups,
                              Appearance* appearance) {
  if (watch && !watchFrom(stage, *watch)) watch = nullptr;
  if (groups) groups->count = 0;
  if (appearance) appearance->node = nullptr;
  // Clean flags everywhere, so that any change from now on bumps the revisions up to the
  // stage, past the records this walk makes.
  stage.snapshotRevision();
  if (afresh) {
    refresh(stage, stage.localMatrix(), frame);
    damage.add(frame);
    if (watch) watch->below.add(frame);
  } else {
    visit(stage, stage.localMatrix(), frame, damage, Sinks{watch, groups, appearance});
  }
  // Nodes taken off report only their area, not their place in the order.
  if (appearance && appearance->node) appearance->below.add(stage.pendingDamage());
  // Nodes taken off report only to the stage: inside a group, their pixels changed too.
  for (std::size_t i = 0; groups && i < groups->count; ++i) {
    groups->entries[i].inside.add(stage.pendingDamage());
    groups->entries[i].inside.add(stage.pendingDamageUnderBackdrop());
  }
  damage.add(stage.pendingDamage());
  if (watch) watch->below.add(stage.pendingDamageUnderBackdrop());
  stage.pendingDamage().clear();
  stage.pendingDamageUnderBackdrop().clear();
}

bool DamageCollector::watchFrom(Stage& stage, Watch& watch) {
  watch.passed = false;
  watch.below.clear();
  watch.depth = 0;
  for (const DisplayObject* n = watch.node; n; n = n->parent()) {
    if (watch.depth == Watch::kMaxDepth) return false;
    watch.chain[watch.depth++] = n;
    if (n == &stage) return true;
  }
  return false;
}

bool DamageCollector::Watch::onChain(const DisplayObject* n) const {
  for (std::size_t i = 0; i < depth; ++i) {
    if (chain[i] == n) return true;
  }
  return false;
}

int DamageCollector::drawnPieces(const DisplayObject& node) {
  const Container* container = node.asContainer();
  if (!container) return 1;
  int count = node.drawnBounds().empty() ? 0 : 1;
  for (const DisplayObjectPtr& child : container->children()) {
    if (!child->visible() || child->alpha() <= 0) continue;
    const bool flat = child->cacheAsBitmap() || child->tint().has_value();
    count += flat ? 1 : drawnPieces(*child);
    if (count >= 2) return count;
  }
  return count;
}

bool DamageCollector::drawnAsOne(const DisplayObject& node, const Matrix& m) {
  if (node.cacheAsBitmap() || (node.tint() && node.tint()->amount > 0) || fadedAsGroup(node)) {
    return true;
  }
  if (!node.clipRect()) return false;
  const bool rectilinear = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
  return node.clipShape() == ClipShape::Ellipse || !rectilinear;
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
  // With the bleed: a cached subtree is resampled, clip and all.
  return area(*node.clipRect(), m, view);
}

bool DamageCollector::sameLook(const DisplayObject& node, const Matrix& m) {
  const DrawRecord& r = node.drawRecord_;
  const std::optional<Tint>& tint = node.tint();
  const bool sameTint =
      tint ? r.tintRgb == tint->rgb && r.tintAmount == tint->amount : !r.tintRgb.has_value();
  return r.drawn && r.matrix == m && r.alpha == node.alpha() && sameTint &&
         r.grouped == fadedAsGroup(node);
}

void DamageCollector::record(DisplayObject& node, const Matrix& m) {
  DrawRecord& r = node.drawRecord_;
  r.drawn = true;
  r.matrix = m;
  r.alpha = node.alpha();
  r.tintRgb = node.tint() ? std::optional<std::uint32_t>(node.tint()->rgb) : std::nullopt;
  r.tintAmount = node.tint() ? node.tint()->amount : 0;
  r.grouped = fadedAsGroup(node);
  r.revision = node.revision();
  node.wholeChanged_ = false;
  node.changedArea_ = {};
}

PixelRect DamageCollector::visit(DisplayObject& node, const Matrix& m, const PixelRect& view,
                                 DamageList& damage, const Sinks& sinks) {
  if (sinks.appearance && sinks.appearance->node) return visitAbove(node, m, view, damage, sinks);
  Watch* watch = sinks.watch;
  if (!watch || watch->passed || !watch->onChain(&node)) {
    return compare(node, m, view, damage, sinks);
  }
  auto pass = [&] {
    watch->passed = true;
    watch->below = damage;
  };
  // The node's own change is not under it; an ancestor's, looked at as a whole, counts as
  // under it.
  if (&node == watch->node) pass();
  const PixelRect bounds = compare(node, m, view, damage, sinks);
  if (!watch->passed) pass();
  return bounds;
}

PixelRect DamageCollector::visitAbove(DisplayObject& node, const Matrix& m, const PixelRect& view,
                                      DamageList& damage, const Sinks& sinks) {
  Appearance& appearance = *sinks.appearance;
  const DrawRecord& r = node.drawRecord_;
  const bool wasDrawn = r.drawn;
  const PixelRect before = r.bounds;
  // Looked at as a whole: what is inside it counts as above.
  const PixelRect now = visit(node, m, view, damage, Sinks{sinks.watch, sinks.groups, nullptr});
  // A node drawn only from this frame on is not in the last frame's pixels: drawn after the
  // appearance, it is drawn over them like the appearance itself.
  if (wasDrawn) {
    appearance.above.add(before);
    appearance.above.add(now);
  }
  return now;
}

PixelRect DamageCollector::compare(DisplayObject& node, const Matrix& m, const PixelRect& view,
                                   DamageList& damage, const Sinks& sinks) {
  DrawRecord& r = node.drawRecord_;
  if (!node.visible() || node.alpha() <= 0) {
    if (r.drawn) damage.add(r.bounds);
    r.drawn = false;
    return {};
  }
  const bool unchanged = r.revision == node.revision();
  PixelRect grouped;
  if (!unchanged && compareGroup(node, m, view, damage, sinks, grouped)) return grouped;
  // A subtree drawn through one surface (a cache or a group) is cut to its bounds and laid on
  // its own pixel grid: a change anywhere inside may touch every pixel of it.
  if (node.wholeChanged_ || !sameLook(node, m) || (!unchanged && drawnAsOne(node, m))) {
    const bool appears = !r.drawn;
    if (r.drawn) damage.add(r.bounds);
    const PixelRect now = refresh(node, m, view);
    // The walk gets here only through ancestors drawn straight into the frame.
    if (appears && sinks.appearance && !sinks.appearance->node && !now.empty() &&
        now.area() >= sinks.appearance->minArea) {
      Appearance& appearance = *sinks.appearance;
      appearance.node = &node;
      appearance.area = now;
      appearance.below = damage;
      appearance.above.clear();
    }
    damage.add(now);
    return now;
  }
  if (unchanged) return r.bounds;
  // Only something inside changed: the node's own part, and its children one by one.
  r.revision = node.revision();
  const PixelRect inner = clipView(node, m, view);
  if (!node.changedArea_.empty()) {
    damage.add(area(node.changedArea_, m, inner));
    node.changedArea_ = {};
  }
  PixelRect bounds = area(node.drawnBounds(), m, inner);
  if (const Container* container = node.asContainer()) {
    for (const DisplayObjectPtr& child : container->children()) {
      bounds = bounds.united(visit(*child, m * child->localMatrix(), inner, damage, sinks));
    }
  }
  r.bounds = bounds;
  return bounds;
}

bool DamageCollector::compareGroup(DisplayObject& node, const Matrix& m, const PixelRect& view,
                                   DamageList& damage, const Sinks& sinks, PixelRect& bounds) {
  GroupChanges* groups = sinks.groups;
  DrawRecord& r = node.drawRecord_;
  if (!groups || groups->count == GroupChanges::kMaxGroups || !r.drawn || !r.grouped ||
      !(r.matrix == m) || node.wholeChanged_ || !fadedAsGroup(node) || node.tint() ||
      r.tintRgb || node.cacheAsBitmap()) {
    return false;
  }
  // A soft clip is drawn inside the group; a rectangle one only cuts where it is put down.
  const bool rectilinear = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
  if (node.clipRect() && (node.clipShape() == ClipShape::Ellipse || !rectilinear)) return false;
  GroupChanges::Entry& entry = groups->entries[groups->count++];
  entry.node = &node;
  entry.since = r.revision;
  entry.inside.clear();
  const PixelRect before = r.bounds;
  const PixelRect inner = clipView(node, m, view);
  if (!node.changedArea_.empty()) entry.inside.add(area(node.changedArea_, m, inner));
  record(node, m);
  bounds = area(node.drawnBounds(), m, inner);
  if (const Container* container = node.asContainer()) {
    // Everything of the group counts as under a watched node inside it (its whole area is
    // damaged): the walk inside is not watched.
    const Sinks within{nullptr, groups};
    for (const DisplayObjectPtr& child : container->children()) {
      bounds = bounds.united(visit(*child, m * child->localMatrix(), inner, entry.inside, within));
    }
  }
  r.bounds = bounds;
  damage.add(before);
  damage.add(bounds);
  return true;
}

PixelRect DamageCollector::refresh(DisplayObject& node, const Matrix& m, const PixelRect& view) {
  DrawRecord& r = node.drawRecord_;
  if (!node.visible() || node.alpha() <= 0) {
    r.drawn = false;
    return {};
  }
  record(node, m);
  const PixelRect inner = clipView(node, m, view);
  PixelRect bounds = area(node.drawnBounds(), m, inner);
  if (const Container* container = node.asContainer()) {
    for (const DisplayObjectPtr& child : container->children()) {
      bounds = bounds.united(refresh(*child, m * child->localMatrix(), inner));
    }
  }
  r.bounds = bounds;
  return bounds;
}

}  // namespace pimora::platform
