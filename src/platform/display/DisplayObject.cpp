/*
 * Keeps the state of a display tree node: its transform, clip and tint, its links to parent and
 * stage, and its event signals. Setters that affect drawing compare first, then report a change
 * either to the node itself or to its parent, and the report climbs until it meets an ancestor
 * already marked. snapshotRevision clears those marks so that later changes climb again. Joining
 * or leaving a stage walks the subtree, running each node's hook before its signal, while bounds
 * and hit tests are computed from the matrices on demand.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

// Held through a pointer and filled slot by slot, so a node nobody listens to costs one null
// pointer. A null slot means that signal was never asked for.
struct DisplayObject::Signals {
  std::unique_ptr<Signal<PointerEvent&>> down, move, up, click;
  std::unique_ptr<Signal<GestureEvent&>> zoom, pan, swipe, wheel;
  std::unique_ptr<Signal<>> added, removed;
};

namespace {

template <typename S>
S& lazy(std::unique_ptr<S>& slot) {
  if (!slot) slot = std::make_unique<S>();
  return *slot;
}

/// The stage point in the node's local space; false when an ancestor's clip cuts it.
bool pointInside(const DisplayObject& node, Point stage, Point& local) {
  Point inParent = stage;
  if (const DisplayObject* parent = node.parent()) {
    // The recursion reaches the root first, so each ancestor's clip is tested in that ancestor's
    // own space before the point goes a level deeper. The node's own clip is not tested here;
    // hitsLocal does that.
    if (!pointInside(*parent, stage, inParent)) return false;
    if (parent->clipRect() && !parent->clipRect()->contains(inParent)) return false;
  }
  local = node.localMatrix().inverted().apply(inParent);
  return true;
}

/// Calls visit on a snapshot of the children (listeners may change the tree) until it
/// returns false. Small families are copied on the stack, so moving a node with a few
/// children between parents (a pooled particle) allocates nothing.
template <typename Visit>
void forEachChildOf(const std::vector<DisplayObjectPtr>& children, Visit visit) {
  constexpr std::size_t kOnStack = 8;
  if (children.size() <= kOnStack) {
    std::array<DisplayObjectPtr, kOnStack> copy;
    std::copy(children.begin(), children.end(), copy.begin());
    // The count is read once, before the first visit, because a visit may resize `children`. The
    // copied pointers also keep each child alive while it is visited.
    for (std::size_t i = 0, n = children.size(); i < n; ++i) {
      if (!visit(copy[i])) return;
    }
    return;
  }
  const std::vector<DisplayObjectPtr> copy = children;
  for (const DisplayObjectPtr& child : copy) {
    if (!visit(child)) return;
  }
}

}  // namespace

DisplayObject::DisplayObject() = default;
// Defaulted here rather than in the header because destroying the unique_ptr to Signals needs the
// complete type.
DisplayObject::~DisplayObject() = default;

// --- Properties ------------------------------------------------------------

void DisplayObject::setX(double v) {
  if (x_ == v) return;
  x_ = v;
  // The position is part of the parent's drawing, so the parent's revision goes up and the node's
  // own stays as it is; a bitmap cached for this node remains valid when it moves.
  touchParent();
}

void DisplayObject::setY(double v) {
  if (y_ == v) return;
  y_ = v;
  touchParent();
}

void DisplayObject::setPosition(double x, double y) {
  if (x_ == x && y_ == y) return;
  x_ = x;
  y_ = y;
  touchParent();
}

void DisplayObject::setScaleX(double v) {
  if (scaleX_ == v) return;
  scaleX_ = v;
  touchParent();
}

void DisplayObject::setScaleY(double v) {
  if (scaleY_ == v) return;
  scaleY_ = v;
  touchParent();
}

void DisplayObject::setScale(double v) {
  if (scaleX_ == v && scaleY_ == v) return;
  scaleX_ = scaleY_ = v;
  touchParent();
}

void DisplayObject::setRotation(double degrees) {
  if (rotation_ == degrees) return;
  rotation_ = degrees;
  touchParent();
}

void DisplayObject::setAlpha(double v) {
  // Clamped before the comparison, so setting 1.5 on a node already at 1 reports no change.
  v = std::clamp(v, 0.0, 1.0);
  if (alpha_ == v) return;
  alpha_ = v;
  touchParent();
}

void DisplayObject::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  touchParent();
}

void DisplayObject::setClipRect(std::optional<Rect> rect) {
  if (clipRect_ == rect) return;
  clipRect_ = rect;
  // The clip alters the node's drawing in its own space, hence touch and not touchParent.
  touch();
}

void DisplayObject::setClipShape(ClipShape shape) {
  if (clipShape_ == shape) return;
  clipShape_ = shape;
  // Without a clip rectangle the shape has no effect yet; setting the rectangle later reports the
  // change.
  if (clipRect_) touch();
}

void DisplayObject::setTint(std::optional<Tint> tint) {
  if (tint) tint->amount = std::clamp(tint->amount, 0.0, 1.0);
  if (!tint && !tint_) return;
  if (tint && tint_ && tint->rgb == tint_->rgb && tint->amount == tint_->amount) return;
  tint_ = tint;
  touchParent();
}

void DisplayObject::setCacheAsBitmap(bool on) {
  if (cacheAsBitmap_ == on) return;
  cacheAsBitmap_ = on;
  // A cached subtree is resampled from its bitmap: its pixels may differ from direct drawing.
  touch();
}

// --- Tree ------------------------------------------------------------------

void DisplayObject::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void DisplayObject::attach(Container* parent, Stage* stage) {
  // Set before the stage is passed down, so hooks and listeners already see the new parent. With a
  // null stage no hook runs.
  parent_ = parent;
  if (stage) propagateStage(stage);
}

void DisplayObject::detach() {
  // Must come first: the last drawn area is handed to stage_, which the removal below clears.
  forgetDrawing();
  parent_ = nullptr;
  if (stage_) propagateRemoval(stage_);
}

void DisplayObject::propagateStage(Stage* stage) {
  // A repeated call for the same stage does nothing, so hooks and signals do not run twice for one
  // arrival.
  if (!stage || stage_ == stage) return;
  stage_ = stage;
  addedToStage();
  if (stage_ != stage) return;  // the hook took the node off again
  if (signals_ && signals_->added) signals_->added->dispatch();
  if (stage_ != stage) return;
  const Container* self = asContainer();
  if (!self || self->children().empty()) return;
  // Listeners may change the tree: walk a copy, skipping children that left.
  forEachChildOf(self->children(), [&](const DisplayObjectPtr& child) {
    if (stage_ != stage) return false;
    if (child->parent_ == self) child->propagateStage(stage);
    return true;
  });
}

void DisplayObject::propagateRemoval(Stage* stage) {
  if (!stage || stage_ != stage) return;
  removedFromStage();
  if (signals_ && signals_->removed) signals_->removed->dispatch();
  if (const Container* self = asContainer(); self && !self->children().empty()) {
    forEachChildOf(self->children(), [&](const DisplayObjectPtr& child) {
      // A child that a handler took out or moved to another parent in the meantime is not told
      // from here.
      if (child->parent_ == self) child->propagateRemoval(stage);
      return true;
    });
  }
  // Cleared after the whole subtree was told, and only if no handler has put the node on a
  // different stage meanwhile.
  if (stage_ == stage) stage_ = nullptr;
}

void DisplayObject::forgetStage() {
  stage_ = nullptr;
  if (const Container* self = asContainer()) {
    // No hooks or signals run here, so the live list can be walked without a copy.
    for (const DisplayObjectPtr& child : self->children()) child->forgetStage();
  }
}

// --- Change tracking -------------------------------------------------------

void DisplayObject::touch() {
  wholeChanged_ = true;
  // A whole change includes any partial one, so the collected area is dropped.
  changedArea_ = {};
  touchSubtree();
}

void DisplayObject::touchSubtree() {
  ++revision_;
  changed_ = true;
  // A marked ancestor has marked ancestors above it, so the walk can stop there. With all
  // revisions at 5 and no marks, a first change to a leaf takes it and its ancestors to 6; a
  // second takes the leaf to 7 and leaves the ancestors at 6 until a snapshot clears the marks.
  for (DisplayObject* p = parent_; p && !p->changed_; p = p->parent_) {
    p->changed_ = true;
    ++p->revision_;
  }
}

void DisplayObject::touchParent() {
  if (parent_) parent_->touchSubtree();
}

void DisplayObject::invalidate() { touch(); }

void DisplayObject::invalidateRect(const Rect& local) {
  if (local.empty()) return;
  // Several reports merge into one rectangle; once the whole node is due, a partial area adds
  // nothing.
  if (!wholeChanged_) changedArea_ = changedArea_.united(local);
  touchSubtree();
}

void DisplayObject::forgetDrawing() {
  if (!drawRecord_.drawn) return;
  // Cleared so that a second call does not add the same area to the damage again.
  drawRecord_.drawn = false;
  if (stage_) stage_->addDamageOf(*this, drawRecord_.bounds);
}

std::uint64_t DisplayObject::snapshotRevision() {
  // A clean node has a clean subtree, so only changed branches are walked.
  struct Walk {
    static void clear(DisplayObject& node) {
      if (!node.changed_) return;
      node.changed_ = false;
      if (const Container* c = node.asContainer()) {
        for (const DisplayObjectPtr& child : c->children()) clear(*child);
      }
    }
  };
  Walk::clear(*this);
  // Only the changed_ marks were cleared. wholeChanged_ and changedArea_ are left alone, so taking
  // a snapshot loses no pending redraw.
  return revision_;
}

// --- Geometry --------------------------------------------------------------

Matrix DisplayObject::localMatrix() const {
  Matrix m = Matrix::scaling(scaleX_, scaleY_);
  if (rotation_ != 0) m = Matrix::rotation(rotation_) * m;
  // The translation is written in last, so the position is neither scaled nor turned: with scaleX
  // 2 and x 10, local 3 lands at 16.
  m.tx = x_;
  m.ty = y_;
  return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  // Each parent's matrix goes on the left, so it applies after those of the nodes below it.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Point DisplayObject::localToGlobal(Point local) const { return concatenatedMatrix().apply(local); }

Point DisplayObject::globalToLocal(Point stage) const {
  return concatenatedMatrix().inverted().apply(stage);
}

Rect DisplayObject::contentBounds() const {
  const Rect own = ownBounds();
  return clipRect_ ? own.intersected(*clipRect_) : own;
}

Rect DisplayObject::drawnContentBounds() const {
  const Rect own = drawnBounds();
  return clipRect_ ? own.intersected(*clipRect_) : own;
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  Matrix m;  // local -> targetSpace
  const DisplayObject* n = this;
  // Stops at `targetSpace` or past the root. A null target ends the loop with n equal to it, which
  // leaves `m` as local to stage.
  for (; n && n != targetSpace; n = n->parent_) m = n->localMatrix() * m;
  // Not an ancestor: through the stage and back.
  if (n != targetSpace) m = targetSpace->concatenatedMatrix().inverted() * m;
  return m.apply(contentBounds());
}

// For a node without a parent the target is null, and the result still includes the node's own
// scale and rotation.
double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::fitAxis(double size, bool horizontal) {
  const Rect content = contentBounds();
  // Also keeps the divisions by the content's size below from dividing by zero.
  if (content.empty()) return;
  auto sign = [](double scale) { return scale < 0 ? -1.0 : 1.0; };
  const double turn = std::fmod(std::abs(rotation_), 180.0);
  // Upright or quarter-turned: one local axis alone spans the parent's axis.
  if (turn == 0 || turn == 90) {
    // At 0 or 180 degrees the width follows scaleX, at 90 or 270 scaleY. For content 20 by 10
    // turned 270 degrees, setWidth(50) sets scaleY to 50 / 10 = 5.
    const bool useX = (turn == 0) == horizontal;
    if (useX) {
      // Worked out from the content size and not from the present scale, so a node scaled to 0 can
      // be given a size again.
      setScaleX(sign(scaleX_) * size / content.width);
    } else {
      setScaleY(sign(scaleY_) * size / content.height);
    }
    return;
  }
  const double current = horizontal ? width() : height();
  if (current <= 0) return;
  const double r = rotation_ * M_PI / 180.0;
  // Picks the local axis nearer to the requested one: at 30 degrees a width changes scaleX, at 60
  // degrees scaleY.
  const bool upright = std::abs(std::cos(r)) >= std::abs(std::sin(r));
  if (upright == horizontal) {
    setScaleX(scaleX_ * size / current);
  } else {
    setScaleY(scaleY_ * size / current);
  }
}

void DisplayObject::setWidth(double w) { fitAxis(w, true); }
void DisplayObject::setHeight(double h) { fitAxis(h, false); }

bool DisplayObject::hitsLocal(Point local) const {
  // Tested before the children too, so a child reaching beyond the clip cannot be hit there.
  if (clipRect_ && !clipRect_->contains(local)) return false;
  const Rect own = ownBounds();
  if (!own.empty() && own.contains(local)) return true;
  const Container* self = asContainer();
  if (!self || !hitChildren()) return false;
  const auto& children = self->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const DisplayObject& child = **it;
    // An invisible child is skipped with everything below it. The point is mapped into the child's
    // space, where the child applies its own clip.
    if (child.visible_ && child.hitsLocal(child.localMatrix().inverted().apply(local))) return true;
  }
  return false;
}

bool DisplayObject::hitTestPoint(Point stage) const {
  Point local;
  return pointInside(*this, stage, local) && hitsLocal(local);
}

// --- Rendering -------------------------------------------------------------

RenderContent DisplayObject::renderContent(double) { return {}; }

// --- Events ----------------------------------------------------------------

DisplayObject::Signals& DisplayObject::signals() {
  if (!signals_) signals_ = std::make_unique<Signals>();
  return *signals_;
}

// Asking for a signal creates it, so code that only wants to know whether one exists should use
// pointerSignal or gestureSignal.
Signal<PointerEvent&>& DisplayObject::onPointerDown() { return lazy(signals().down); }
Signal<PointerEvent&>& DisplayObject::onPointerMove() { return lazy(signals().move); }
Signal<PointerEvent&>& DisplayObject::onPointerUp() { return lazy(signals().up); }
Signal<PointerEvent&>& DisplayObject::onClick() { return lazy(signals().click); }
Signal<GestureEvent&>& DisplayObject::onZoom() { return lazy(signals().zoom); }
Signal<GestureEvent&>& DisplayObject::onPan() { return lazy(signals().pan); }
Signal<GestureEvent&>& DisplayObject::onSwipe() { return lazy(signals().swipe); }
Signal<GestureEvent&>& DisplayObject::onWheel() { return lazy(signals().wheel); }
Signal<>& DisplayObject::onAddedToStage() { return lazy(signals().added); }
Signal<>& DisplayObject::onRemovedFromStage() { return lazy(signals().removed); }

Signal<PointerEvent&>* DisplayObject::pointerSignal(PointerPhase phase) const {
  // Looks without creating anything, so dispatching to a node with no listeners allocates nothing.
  if (!signals_) return nullptr;
  switch (phase) {
    case PointerPhase::Down:
      return signals_->down.get();
    case PointerPhase::Move:
      return signals_->move.get();
    case PointerPhase::Up:
      return signals_->up.get();
    case PointerPhase::Click:
      return signals_->click.get();
  }
  return nullptr;
}

Signal<GestureEvent&>* DisplayObject::gestureSignal(GestureKind kind) const {
  if (!signals_) return nullptr;
  switch (kind) {
    case GestureKind::Zoom:
      return signals_->zoom.get();
    case GestureKind::Pan:
      return signals_->pan.get();
    case GestureKind::Swipe:
      return signals_->swipe.get();
    case GestureKind::Wheel:
      return signals_->wheel.get();
  }
  return nullptr;
}

// --- TweenTarget -----------------------------------------------------------

double DisplayObject::tweenValue(TweenProperty property) const {
  switch (property) {
    case TweenProperty::X:
      return x_;
    case TweenProperty::Y:
      return y_;
    case TweenProperty::ScaleX:
      return scaleX_;
    case TweenProperty::ScaleY:
      return scaleY_;
    case TweenProperty::Rotation:
      return rotation_;
    case TweenProperty::Alpha:
      return alpha_;
    case TweenProperty::TintAmount:
      // A node without a tint reads as 0, the amount that leaves colours unchanged.
      return tint_ ? tint_->amount : 0.0;
  }
  return 0;
}

void DisplayObject::setTweenValue(TweenProperty property, double value) {
  // Values go through the setters, so clamping and change reports apply: an alpha tween that
  // overshoots to 1.2 stores 1.
  switch (property) {
    case TweenProperty::X:
      setX(value);
      break;
    case TweenProperty::Y:
      setY(value);
      break;
    case TweenProperty::ScaleX:
      setScaleX(value);
      break;
    case TweenProperty::ScaleY:
      setScaleY(value);
      break;
    case TweenProperty::Rotation:
      setRotation(value);
      break;
    case TweenProperty::Alpha:
      setAlpha(value);
      break;
    case TweenProperty::TintAmount:
      // Without a tint there is no colour to fade towards.
      if (tint_) setTint(Tint{tint_->rgb, value});
      break;
  }
}

}  // namespace pimora::platform
