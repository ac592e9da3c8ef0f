#pragma once

#include <memory>
#include <vector>

#include "platform/display/Container.h"
#include "platform/display/DamageList.h"
#include "platform/input/GestureEvent.h"
#include "platform/input/PointerEvent.h"

namespace pimora::platform {

class Context;
class Surface;

/// The root of the display tree. Pointer and gesture input enters here:
/// the event goes to the deepest hit node and bubbles up through its
/// ancestors to the stage, whose own listeners (the stage-level ones) run
/// last, in the order they registered. Create with Stage::create.
class Stage : public Container {
 public:
  static std::shared_ptr<Stage> create(int width, int height, Context* context = nullptr);
  Stage(int width, int height, Context* context);
  ~Stage() override;

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  void setSize(int width, int height);
  /// The platform context the app runs in (null in bare display tests).
  Context* context() const { return context_; }
  void setContext(Context* context) { context_ = context; }

  /// The deepest node under a stage point that can be a pointer target,
  /// honouring visibility, clips, mouseEnabled and mouseChildren; the stage
  /// itself when nothing else is hit. A hit node that is not mouseEnabled
  /// lets the nodes below it take the hit, else its nearest enabled
  /// ancestor; a container with mouseChildren off takes its children's hits.
  DisplayObject* hitTarget(Point stagePoint);

  /// Dispatches a press, move or release (or a lone click) at a stage point.
  /// A release whose target is the node that was pressed is followed by a
  /// click on it. Returns true when some listener stopped the event.
  bool dispatchPointer(PointerPhase phase, double stageX, double stageY, bool ctrlKey = false);
  /// Dispatches a gesture to the node under its point, bubbling to the stage.
  bool dispatchGesture(GestureEvent event);
  /// The zoom factor of one wheel notch.
  static constexpr double kWheelZoomStep = 1.1;
  /// A mouse wheel turned `notches` (positive: away from the user) with the pointer at a
  /// stage point. It is offered first as a Wheel gesture, which a list under the pointer
  /// takes (and stops) to scroll; when nobody stops it, it is a zoom about the point by
  /// kWheelZoomStep a notch. Returns true when a listener stopped either.
  bool dispatchWheel(double notches, double stageX, double stageY);
  /// Stage pixels to draw again on the next frame whatever else changed (nodes taken off
  /// report their last drawn area here); the stage's renderer empties it.
  void addDamage(const PixelRect& area) { pendingDamage_.add(area); }
  /// The same for a node taken off (or moved in the depth order) while still in its place.
  void addDamageOf(const DisplayObject& node, const PixelRect& area);
  DamageList& pendingDamage() { return pendingDamage_; }
  /// The node whose backdrop the renderer keeps (see DisplayObject::keepsBackdrop), if any:
  /// pending damage is then also told apart by whether it lay under that node.
  void setBackdropNode(const std::shared_ptr<DisplayObject>& node) { backdropNode_ = node; }
  /// The pending damage of nodes drawn before the backdrop node, or of unknown place.
  DamageList& pendingDamageUnderBackdrop() { return pendingUnder_; }

  /// The frame the stage was last drawn into by its renderer, while that renderer lives
  /// (empty before the first frame). It shows the stage as it was at the end of that frame.
  std::shared_ptr<const Surface> lastFrame() const { return lastFrame_.lock(); }
  void setLastFrame(std::weak_ptr<const Surface> frame) { lastFrame_ = std::move(frame); }

  /// Whether the primary pointer is down.
  bool pointerDown() const { return pointerDown_; }
  Point pointerPosition() const { return pointer_; }

 private:
  template <typename Event, typename SignalFor>
  bool bubble(Event& event, DisplayObject* target, SignalFor signalFor);

  int width_;
  int height_;
  Context* context_;
  bool pointerDown_ = false;
  Point pointer_;
  std::weak_ptr<DisplayObject> pressed_;
  /// One step of a dispatch path; `keep` holds the node while listeners run.
  struct PathEntry {
    std::shared_ptr<DisplayObject> keep;
    DisplayObject* node = nullptr;
  };
  /// Reused for every dispatch: the path from the target up to the stage.
  std::vector<PathEntry> path_;
  /// Nested dispatches (a listener dispatching again) use their own path.
  int dispatchDepth_ = 0;
  DamageList pendingDamage_;
  DamageList pendingUnder_;
  std::weak_ptr<DisplayObject> backdropNode_;
  std::weak_ptr<const Surface> lastFrame_;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace pimora::platform
