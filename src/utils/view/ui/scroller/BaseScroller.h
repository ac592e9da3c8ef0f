#pragma once

#include <memory>

#include "platform/anim/Tween.h"
#include "platform/core/Connection.h"
#include "platform/core/Geometry.h"
#include "platform/display/Container.h"
#include "platform/display/RectShape.h"
#include "platform/input/GestureEvent.h"
#include "platform/input/PointerEvent.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

namespace platform {
class Context;
}

/// A window onto a larger content that the user drags along one axis and throws with a
/// flick, or moves with the mouse wheel. Presses and wheel turns anywhere on the stage are
/// looked at in the order the scrollers entered the tree; one inside this scroller's window
/// is taken and goes no further, unless what it hit is drawn over the scroller (a cover, a
/// panel, another screen). Items of the content that are AbstractSprites hear
/// "outOfScrollArea" (true = visible) on every move.
class BaseScroller : public AbstractSprite {
 public:
  /// The axis a scroller moves its content along.
  enum class Axis { X, Y };

  BaseScroller();
  ~BaseScroller() override;

  /// Adds a display item to the content; the caller places it in content coordinates.
  void addItem(platform::DisplayObjectPtr item);
  /// Makes the rectangle (scroller coordinates) the visible window; outside it is clipped.
  void addMask(const platform::Rect& rect);
  /// Replaces the content's own drawing by one invisible rectangle from (bkgnOffset x, y):
  /// -1 sizes it to the content (see the notes in the source), which extends the drag and
  /// throw bounds and makes the gaps between items touchable.
  void addBkgn(double width = -1, double height = -1);
  /// Moves the content to the point, kept within the content's range along both axes (a
  /// content no larger than the window stays at 0), over `duration` seconds with a quintic
  /// ease in and out; 0 moves at once, before returning.
  void scrollTo(platform::Point point, double duration = 0);
  /// Scrolls so that the point's x lies in the middle of the window.
  void center(platform::Point point, double duration = 0);
  /// Removes every item and scrolls to (0, 0) at once.
  void clear();
  /// Tells every AbstractSprite item whether it lies in the window ("outOfScrollArea").
  void setFlagToAllObjectsOutOfMask();

  /// A scroller slid as a whole (the palette coming in) moves by whole pixels, so that what
  /// it holds is put down again rather than drawn again at each step.
  void setTweenValue(platform::TweenProperty property, double value) override;

  bool isScrolling() const { return _isScrolling; }
  /// false also stops every movement of the content where it is and sends the notices;
  /// true only sets the flag.
  void setIsScrolling(bool value);
  bool isEnabled() const { return _isEnabled; }
  void setIsEnabled(bool value) { _isEnabled = value; }
  double scrollerWidth() const { return _scrollerWidth; }
  void setScrollerWidth(double value) { _scrollerWidth = value; }
  double scrollerHeight() const { return _scrollerHeight; }
  void setScrollerHeight(double value) { _scrollerHeight = value; }
  const platform::ContainerPtr& contentContainer() const { return _contentContainer; }
  /// The window, when one was given.
  const std::optional<platform::Rect>& mask() const { return _mask; }
  /// The release velocity of the last drag, in pixels per second.
  double movement() const { return _movement; }
  /// Caches the content instead of the scroller.
  void setCacheAsBitmap(bool on);
  /// Empties the content and stops every movement; safe twice.
  void dispose() override;

  /// Velocity cap: 9000 x the content scale factor, truncated (taken at construction).
  const unsigned MAX_MOVEMENT;
  /// Placement of the invisible background (see addBkgn).
  platform::Rect bkgnOffset;

  /// Throw parameters.
  static constexpr double THROW_RESISTANCE = 200;
  static constexpr double THROW_MIN_DURATION = 0.5;
  static constexpr double THROW_MAX_DURATION = 10;
  static constexpr double THROW_OVERSHOOT_TOLERANCE = 1;
  /// A press held for at most this long before its last step (seconds) is a tap.
  static constexpr double TAP_MAX_HELD = 0.01;
  /// How far one wheel notch moves the content, in design pixels.
  static constexpr double WHEEL_STEP = 100;

 protected:
  void _addEventListeners() override;
  void _removeEventListeners() override;

  /// Starts a throw; empty in the base.
  virtual void throwProps() {}
  /// A press anywhere on the stage. The base takes it (stops it, stops every movement,
  /// records the time) when the scroller is enabled, has a window and the press is inside;
  /// it reports whether it did.
  virtual bool _mouseDownHandler(platform::PointerEvent& event);
  /// A pointer move while following.
  virtual void _mouseMoveHandler(platform::PointerEvent& event);
  /// A wheel turn anywhere on the stage. The base takes it (stops it) as it takes a press;
  /// it reports whether it did.
  virtual bool _wheelHandler(platform::GestureEvent& event);
  /// The release while following.
  virtual void _mouseUpHandler(platform::PointerEvent& event);

  /// For the axis subclasses: follow the pointer along `axis` when the content is larger
  /// than the window along it.
  void _startFollowing(platform::PointerEvent& event, Axis axis);
  /// For the axis subclasses: record a move along `axis`.
  void _recordMove(platform::PointerEvent& event, Axis axis);
  /// For the axis subclasses: glide on along `axis` from the release velocity.
  void _throwAlong(Axis axis);
  /// For the axis subclasses: move the content along `axis` by a taken wheel turn (away from
  /// the user brings the start nearer), within its range.
  void _scrollByWheel(const platform::GestureEvent& event, Axis axis);

  /// The content's size in the scroller's space along an axis.
  double _contentSize(Axis axis) const;
  /// The window's size along an axis.
  double _windowSize(Axis axis) const;
  /// The platform context (null before set-up).
  platform::Context* _context() const;

  platform::ContainerPtr _contentContainer;
  bool _isEnabled = true;
  bool _isScrolling = false;
  double _scrollerWidth = 0;
  double _scrollerHeight = 0;
  unsigned _realBeginScrollTime = 0;
  double _mouseDownTime = 0;
  double _beginScrollingTime = 0;
  double _lastScrollingTime = 0;
  double _beginScrollingPosition = 0;
  double _lastScrollingPos = 0;
  double _movement = 0;

 private:
  void _stopMovements();
  void _stopFollowing();
  /// Whether an input at a stage point, which hit `target`, is this scroller's to take.
  bool _claims(platform::Point stagePoint, const platform::DisplayObject* target) const;
  double _now() const;
  /// The pointer's coordinate along the axis in the scroller's space.
  double _pointerAlong(const platform::PointerEvent& event, Axis axis) const;
  void _setAlong(Axis axis, double value);
  double _along(Axis axis) const;

  std::optional<platform::Rect> _mask;
  platform::RectShapePtr _bkgn;
  platform::Connection _moveConnection;
  platform::Connection _upConnection;
  Axis _followAxis = Axis::X;
  bool _following = false;
  /// Offset of the content from the pointer along the followed axis.
  double _grabOffset = 0;
  platform::TweenPtr _movementTween;
};

}  // namespace pimora
