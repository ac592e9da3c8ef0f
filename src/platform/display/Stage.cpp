/*
 * Routes pointer, gesture and wheel input through the display tree and gathers damage for the next
 * frame. A dispatch first finds its target with hitTarget, then bubble walks from that node up to
 * the stage and runs the listeners found on the way. Press and release share the pressed node and
 * the button state, so a release brings a click only if the press had the same target. Damage is
 * also sorted by whether it lay under the backdrop node.
 */
#include "platform/display/Stage.h"

#include <cmath>

namespace pimora::platform {

std::shared_ptr<Stage> Stage::create(int width, int height, Context* context) {
  return std::make_shared<Stage>(width, height, context);
}

Stage::Stage(int width, int height, Context* context)
    : width_(width), height_(height), context_(context) {
  stage_ = this;
}

Stage::~Stage() = default;

void Stage::setSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  touch();
}

DisplayObject* Stage::hitTarget(Point stagePoint) {
  // Each subtree answers: missed, hit with a target, or hit without one
  // (the nodes hit are not mouseEnabled), which lets the nodes below try
  // and else makes the nearest enabled ancestor the target.
  enum class Kind { Miss, Hit, Pass };
  struct Pick {
    Kind kind;
    DisplayObject* target;
    static Pick pick(DisplayObject& node, Point inParent) {
      if (!node.visible_) return {Kind::Miss, nullptr};
      // Clip, bounds and children are all tested in the node's local units, so the point goes
      // through the inverse matrix at each level.
      const Point local = node.localMatrix().inverted().apply(inParent);
      if (node.clipRect_ && !node.clipRect_->contains(local)) return {Kind::Miss, nullptr};
      const Pick self{node.mouseEnabled_ ? Kind::Hit : Kind::Pass,
                      node.mouseEnabled_ ? &node : nullptr};
      bool hit = false;
      if (Container* container = node.asContainer(); container && node.hitChildren()) {
        const auto& children = container->children();
        // Last child first, because later children are drawn on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
          const Pick r = pick(**it, local);
          // With mouseChildren off the container answers for the child. If it is not mouseEnabled
          // either, that answer is Pass, and the search goes on among its lower siblings.
          if (r.kind == Kind::Hit) return container->mouseChildren() ? r : self;
          // A Pass is only remembered: lower siblings may still give a Hit, and if none does, the
          // node answers for itself without its own bounds being asked.
          hit = hit || r.kind == Kind::Pass;
        }
      }
      if (!hit) {
        const Rect own = node.ownBounds();
        hit = !own.empty() && own.contains(local);
      }
      return hit ? self : Pick{Kind::Miss, nullptr};
    }
  };
  const Pick r = Pick::pick(*this, stagePoint);
  return r.kind == Kind::Hit ? r.target : this;
}

template <typename Event, typename SignalFor>
bool Stage::bubble(Event& event, DisplayObject* target, SignalFor signalFor) {
  std::vector<PathEntry> nested;
  // A listener that dispatches again must not clear the path still being walked, so only the
  // outermost dispatch uses path_.
  std::vector<PathEntry>& path = dispatchDepth_ == 0 ? path_ : nested;
  path.clear();
  // The whole route is fixed before the first listener runs: one that removes nodes neither
  // shortens it nor, thanks to the holds, frees a node still to be visited.
  for (DisplayObject* n = target; n; n = n->parent_)
    path.push_back({n->weak_from_this().lock(), n});
  ++dispatchDepth_;
  event.target = target;
  for (const PathEntry& step : path) {
    event.currentTarget = step.node;
    if (auto* signal = signalFor(*step.node)) {
      signal->dispatchWhile([&event] { return !event.immediateStopped; }, event);
    }
    // Tested only after the node's own listeners have run, so stopping propagation spares the
    // ancestors, while immediateStopped also cuts off the remaining listeners here.
    if (event.propagationStopped) break;
  }
  --dispatchDepth_;
  path.clear();  // drops the holds, keeps the capacity
  return event.propagationStopped;
}

bool Stage::dispatchPointer(PointerPhase phase, double stageX, double stageY, bool ctrlKey) {
  pointer_ = {stageX, stageY};
  DisplayObject* target = hitTarget(pointer_);
  auto signalFor = [phase](DisplayObject& node) { return node.pointerSignal(phase); };
  PointerEvent event;
  event.phase = phase;
  event.stageX = stageX;
  event.stageY = stageY;
  event.ctrlKey = ctrlKey;
  switch (phase) {
    case PointerPhase::Down:
      pointerDown_ = true;
      event.buttonDown = true;
      pressed_ = target->weak_from_this();
      return bubble(event, target, signalFor);
    case PointerPhase::Move:
      event.buttonDown = pointerDown_;
      return bubble(event, target, signalFor);
    case PointerPhase::Click:
      event.buttonDown = pointerDown_;
      return bubble(event, target, signalFor);
    case PointerPhase::Up:
      break;
  }
  pointerDown_ = false;
  // Holding the pressed node keeps the target alive if it is the same one.
  const std::shared_ptr<DisplayObject> pressed = pressed_.lock();
  // Cleared before the listeners run, so that a press dispatched by one of them stays recorded for
  // its own release.
  pressed_.reset();
  bool stopped = bubble(event, target, signalFor);
  // The comparison with the held node comes first, so target is known to be alive when stage_ is
  // read. A node that a release listener took off the stage gets no click.
  if (pressed && pressed.get() == target && target->stage_ == this) {
    PointerEvent click;
    click.phase = PointerPhase::Click;
    click.stageX = stageX;
    click.stageY = stageY;
    click.ctrlKey = ctrlKey;
    stopped = bubble(click, target,
                     [](DisplayObject& node) { return node.pointerSignal(PointerPhase::Click); }) ||
              stopped;
  }
  return stopped;
}

bool Stage::dispatchGesture(GestureEvent event) {
  DisplayObject* target = hitTarget(event.stagePoint());
  const GestureKind kind = event.kind;
  return bubble(event, target, [kind](DisplayObject& node) { return node.gestureSignal(kind); });
}

bool Stage::dispatchWheel(double notches, double stageX, double stageY) {
  if (notches == 0 || !std::isfinite(notches)) return false;
  GestureEvent wheel;
  wheel.kind = GestureKind::Wheel;
  wheel.stageX = stageX;
  wheel.stageY = stageY;
  wheel.notches = notches;
  if (dispatchGesture(wheel)) return true;
  GestureEvent zoom;
  zoom.kind = GestureKind::Zoom;
  zoom.stageX = stageX;
  zoom.stageY = stageY;
  // Notches multiply: 2 give 1.1 * 1.1 = 1.21 and -1 gives about 0.91, so equal turns back and
  // forth cancel out.
  zoom.scale = std::pow(kWheelZoomStep, notches);
  return dispatchGesture(zoom);
}

namespace {

/// Whether `node` is drawn after `hot` (inside its subtree, or later in the depth order).
/// Not `hot` itself: what lies under it changes when it goes.
bool drawnAfter(const DisplayObject& node, const DisplayObject& hot) {
  for (const DisplayObject* n = node.parent(); n; n = n->parent()) {
    if (n == &hot) return true;
  }
  const DisplayObject* nodeSide = &node;
  for (const Container* common = node.parent(); common;
       nodeSide = common, common = common->parent()) {
    for (const DisplayObject* hotSide = &hot; hotSide; hotSide = hotSide->parent()) {
      if (hotSide->parent() == common) {
        // Compares the two branches below the nearest shared ancestor: with node under child 3 and
        // hot under child 1 the result is true. When node is hot or one of its ancestors, both
        // sides are the same child and it is false.
        return common->getChildIndex(nodeSide) > common->getChildIndex(hotSide);
      }
    }
  }
  // Without a shared parent the order is unknown; false makes addDamageOf count the area as under
  // the backdrop.
  return false;
}

}  // namespace

void Stage::addDamageOf(const DisplayObject& node, const PixelRect& area) {
  pendingDamage_.add(area);
  if (const std::shared_ptr<DisplayObject> hot = backdropNode_.lock()) {
    if (!drawnAfter(node, *hot)) pendingUnder_.add(area);
  }
}

}  // namespace pimora::platform
