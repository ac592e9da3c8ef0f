/*
 * Moves a content container behind a fixed window by drag, wheel, throw or scripted glide. A press
 * that _claims accepts stops the running movement; a subclass then starts following, moves record
 * the last two samples, and the release turns them into a velocity that throwProps can glide on
 * from. Content positions run from window size minus content size (at most 0) up to 0. One tween
 * at a time is held in _movementTween, so presses, wheel turns and scrollTo stop the old one
 * first. setIsScrolling(false) ends a movement and refreshes the items' visibility flags.
 */
#include "utils/view/ui/scroller/BaseScroller.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Ease.h"
#include "platform/anim/TweenEngine.h"
#include "platform/app/Context.h"
#include "platform/display/PaintOrder.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

using platform::Point;
using platform::PointerEvent;
using platform::Rect;
using platform::TweenProperty;

namespace {
/// The invisible background's colour and opacity.
constexpr std::uint32_t kBkgnColor = 0x0000FF;
constexpr double kBkgnAlpha = 0;
/// Largest glide past a bound, as a share of the window and in seconds of release velocity.
constexpr double kOvershootWindowShare = 0.15;
constexpr double kOvershootVelocityShare = 0.02;
/// Time the content takes to settle back onto a bound it passed (within the tolerance).
constexpr double kSettleDuration = 0.6;

TweenProperty propertyOf(BaseScroller::Axis axis) {
  return axis == BaseScroller::Axis::X ? TweenProperty::X : TweenProperty::Y;
}
}  // namespace

BaseScroller::BaseScroller()
    : MAX_MOVEMENT(static_cast<unsigned>(9000 * ScaleManager::contentScaleFactor())),
      _contentContainer(std::make_shared<platform::Container>()) {
  addChild(_contentContainer);
}

// The tween's callbacks hold a bare this, so a running one must be killed before the scroller
// goes.
BaseScroller::~BaseScroller() { _stopMovements(); }

platform::Context* BaseScroller::_context() const { return stage() ? stage()->context() : nullptr; }

double BaseScroller::_now() const {
  platform::Context* context = _context();
  return context ? context->scheduler().now() : 0;
}

void BaseScroller::addItem(platform::DisplayObjectPtr item) {
  if (item) _contentContainer->addChild(std::move(item));
}

void BaseScroller::addMask(const Rect& rect) {
  _mask = rect;
  setClipRect(rect);
}

void BaseScroller::addBkgn(double width, double height) {
  if (_bkgn) {
    _contentContainer->removeChild(_bkgn.get());
    _bkgn.reset();
  }
  // Measured as the content stands without the old background, from the scroller's parent
  // (the scroller's own space when it has none).
  const platform::DisplayObject* space = parent() ? static_cast<const DisplayObject*>(parent())
                                                  : static_cast<const DisplayObject*>(this);
  const Rect bounds = _contentContainer->getBounds(space);
  // -1 reaches the right edge of the content plus the offset's x and width: content ending at 900
  // with an offset of x 10 and width 20 gives 930.
  if (width == -1) width = bounds.right() + (bkgnOffset.x + bkgnOffset.width);
  if (height == -1) {
    height = std::trunc(bounds.bottom() + (bkgnOffset.y + bkgnOffset.height));
    height = std::max(height, _mask ? _mask->height : 0.0);
  }
  _bkgn = std::make_shared<platform::RectShape>(
      Rect{bkgnOffset.x, bkgnOffset.y, std::max(0.0, width), std::max(0.0, height)}, kBkgnColor,
      kBkgnAlpha);
  _contentContainer->addChildAt(_bkgn, 0);
}

double BaseScroller::_contentSize(Axis axis) const {
  return axis == Axis::X ? _contentContainer->width() : _contentContainer->height();
}

double BaseScroller::_windowSize(Axis axis) const {
  return axis == Axis::X ? _scrollerWidth : _scrollerHeight;
}

double BaseScroller::_along(Axis axis) const {
  return axis == Axis::X ? _contentContainer->x() : _contentContainer->y();
}

void BaseScroller::setTweenValue(platform::TweenProperty property, double value) {
  if (property == TweenProperty::X || property == TweenProperty::Y) value = std::round(value);
  AbstractSprite::setTweenValue(property, value);
}

void BaseScroller::_setAlong(Axis axis, double value) {
  if (axis == Axis::X) {
    _contentContainer->setX(value);
  } else {
    _contentContainer->setY(value);
  }
}

void BaseScroller::_stopMovements() {
  if (_movementTween) {
    _movementTween->kill();
    _movementTween.reset();
  }
}

// Stopping comes first, so the flags sent last describe the place where the content stays.
void BaseScroller::setIsScrolling(bool value) {
  if (!value) _stopMovements();
  _isScrolling = value;
  if (!value) setFlagToAllObjectsOutOfMask();
}

void BaseScroller::scrollTo(Point point, double duration) {
  _isScrolling = true;
  // Within the content's range on both axes, so no part of a content narrower than its
  // window is ever pushed out of it (nor a shorter list left scrolled past its end).
  const double x = std::clamp(point.x, std::min(0.0, _scrollerWidth - _contentSize(Axis::X)), 0.0);
  const double y = std::clamp(point.y, std::min(0.0, _scrollerHeight - _contentSize(Axis::Y)), 0.0);
  _stopMovements();
  platform::Context* context = _context();
  if (duration <= 0 || !context) {
    _contentContainer->setPosition(x, y);
    setIsScrolling(false);
    return;
  }
  platform::TweenOptions options;
  options.ease = platform::eases::quintInOut;
  // Resets the handle before setIsScrolling, so that _stopMovements does not kill the tween from
  // within its own completion.
  options.onComplete = [this] {
    _movementTween.reset();
    setIsScrolling(false);
  };
  _movementTween = context->tweens().to(_contentContainer, duration,
                                        {{TweenProperty::X, x}, {TweenProperty::Y, y}}, options);
}

// Truncation keeps the half width whole: a window of 801 and x 500 aim at 400 - 500 = -100. The y
// target is 0 whatever the point's y, and scrollTo still limits the result near the ends.
void BaseScroller::center(Point point, double duration) {
  scrollTo({std::trunc(_scrollerWidth / 2) - point.x, 0}, duration);
}

void BaseScroller::clear() {
  _stopFollowing();
  _bkgn.reset();
  _contentContainer->removeChildren();
  scrollTo({0, 0});
}

void BaseScroller::setFlagToAllObjectsOutOfMask() {
  if (!_mask || _contentContainer->numChildren() == 0) return;
  const Rect& window = *_mask;
  const double dx = _contentContainer->x();
  const double dy = _contentContainer->y();
  for (const platform::DisplayObjectPtr& child : _contentContainer->children()) {
    auto* item = dynamic_cast<AbstractSprite*>(child.get());
    if (!item) continue;
    // These bounds are in content coordinates; adding the container's position brings them into
    // the scroller's, where the window is given.
    Rect b = child->getBounds(_contentContainer.get());
    b.x += dx;
    b.y += dy;
    // The comparisons are strict: an item that only touches the window's edge still counts as
    // visible.
    const bool outside = b.x > window.right() || b.right() < window.x || b.y > window.bottom() ||
                         b.bottom() < window.y;
    item->setStateProp("outOfScrollArea", !outside);
  }
}

void BaseScroller::setCacheAsBitmap(bool on) { _contentContainer->setCacheAsBitmap(on); }

void BaseScroller::_addEventListeners() {
  if (stage()) {
    _connections += stage()->onPointerDown().add([this](PointerEvent& e) { _mouseDownHandler(e); });
    _connections += stage()->onWheel().add([this](platform::GestureEvent& e) { _wheelHandler(e); });
  }
  AbstractSprite::_addEventListeners();
}

void BaseScroller::_removeEventListeners() {
  // The move and release listeners sit in connections of their own, not in _connections, so they
  // are dropped here.
  _stopFollowing();
  AbstractSprite::_removeEventListeners();
}

bool BaseScroller::_claims(Point stagePoint, const platform::DisplayObject* target) const {
  if (!_isEnabled || !_mask) return false;
  // Maps two opposite corners and orders them, so a mirrored scroller still gives a window of
  // positive size.
  const Point a = localToGlobal({_mask->x, _mask->y});
  const Point b = localToGlobal({_mask->right(), _mask->bottom()});
  const Rect window{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                    std::abs(b.y - a.y)};
  if (!window.contains(stagePoint)) return false;
  // What lies over the window (a cover, a panel, the next screen) keeps its input.
  return target == nullptr || !platform::drawnAbove(*target, *this);
}

bool BaseScroller::_mouseDownHandler(PointerEvent& event) {
  if (!_claims(event.stagePoint(), event.target)) return false;
  event.stopImmediatePropagation();
  setIsScrolling(false);
  _realBeginScrollTime = static_cast<unsigned>(std::max(0.0, _now()));
  _stopMovements();
  return true;
}

bool BaseScroller::_wheelHandler(platform::GestureEvent& event) {
  if (!_claims(event.stagePoint(), event.target)) return false;
  event.stopImmediatePropagation();
  return true;
}

void BaseScroller::_scrollByWheel(const platform::GestureEvent& event, Axis axis) {
  if (_following) return;  // a drag in progress has the content
  _stopMovements();
  // With a scale factor of 1, a turn of 1 notch moves the content from -250 to -150; from -40 the
  // clamp stops it at 0.
  const double lower = std::min(0.0, _windowSize(axis) - _contentSize(axis));
  const double step = WHEEL_STEP * ScaleManager::contentScaleFactor();
  _setAlong(axis, std::clamp(_along(axis) + event.notches * step, lower, 0.0));
  setIsScrolling(false);
}

double BaseScroller::_pointerAlong(const PointerEvent& event, Axis axis) const {
  const Point local = globalToLocal(event.stagePoint());
  return axis == Axis::X ? local.x : local.y;
}

void BaseScroller::_startFollowing(PointerEvent& event, Axis axis) {
  // Content that fits the window has nowhere to go, so no drag starts, although the press stays
  // taken.
  if (_contentSize(axis) <= _windowSize(axis) || !stage()) return;
  _followAxis = axis;
  _following = true;
  const double pos = _pointerAlong(event, axis);
  // Content at -200 grabbed at 150 gives -350; a move to 130 puts it at 130 - 350 = -220, so the
  // grabbed spot stays under the pointer.
  _grabOffset = _along(axis) - pos;
  // Both samples start at the press, so a release without a move has no distance and counts as a
  // tap.
  _beginScrollingPosition = _lastScrollingPos = pos;
  const double now = _now();
  _beginScrollingTime = _lastScrollingTime = _mouseDownTime = now;
  _moveConnection = stage()->onPointerMove().add([this](PointerEvent& e) { _mouseMoveHandler(e); });
  _upConnection = stage()->onPointerUp().add([this](PointerEvent& e) { _mouseUpHandler(e); });
}

void BaseScroller::_stopFollowing() {
  _following = false;
  _moveConnection.disconnect();
  _upConnection.disconnect();
}

void BaseScroller::_mouseMoveHandler(PointerEvent& event) { _recordMove(event, _followAxis); }

void BaseScroller::_recordMove(PointerEvent& event, Axis axis) {
  if (!_following) return;
  // Shifts the newer sample into the older one before taking the new one, so the release measures
  // just the last step rather than the whole drag.
  _lastScrollingPos = _beginScrollingPosition;
  _lastScrollingTime = _beginScrollingTime;
  _beginScrollingTime = _now();
  _isScrolling = true;
  const double pos = _pointerAlong(event, axis);
  const double lower = std::min(0.0, _windowSize(axis) - _contentSize(axis));
  _setAlong(axis, std::clamp(pos + _grabOffset, lower, 0.0));
  setFlagToAllObjectsOutOfMask();
  // Keeps the raw pointer position, not the clamped content position, so a drag against a bound
  // still has a velocity.
  _beginScrollingPosition = pos;
}

void BaseScroller::_mouseUpHandler(PointerEvent&) {
  if (!_following) return;
  _stopFollowing();
  // A last step from 100 to 112 in 16 ms gives 12 / 0.016 = 750 pixels per second.
  const double d = _beginScrollingPosition - _lastScrollingPos;
  const double dt = (_beginScrollingTime - _lastScrollingTime) / 1000;
  // Runs to the sample before the last, so a press followed by a single move gives 0 and is a tap,
  // however long it was held.
  const double held = (_lastScrollingTime - _mouseDownTime) / 1000;
  if (held <= TAP_MAX_HELD) {
    setIsScrolling(false);
    return;
  }
  setIsScrolling(true);
  const double cap = MAX_MOVEMENT;
  // Two samples with the same time have no measurable speed; the direction alone picks the cap.
  if (dt <= 0) {
    _movement = d > 0 ? cap : (d < 0 ? -cap : 0);
  } else {
    _movement = std::clamp(d / dt, -cap, cap);
  }
  throwProps();
}

void BaseScroller::_throwAlong(Axis axis) {
  platform::Context* context = _context();
  const double start = _along(axis);
  const double upper = 0;
  const double lower = std::min(0.0, _windowSize(axis) - _contentSize(axis));
  const double v = _movement;
  if (!context || v == 0) {
    _setAlong(axis, std::clamp(start, lower, upper));
    setIsScrolling(false);
    return;
  }
  // A quintic ease-out glide starts at 5 x distance / duration, so the distance that keeps
  // the release velocity is v x duration / 5; the duration grows with the velocity against
  // the resistance.
  const double speed = std::abs(v);
  // At 1000 pixels per second the glide lasts 1000 / 200 = 5 seconds and covers 1000 * 5 / 5 =
  // 1000 pixels.
  const double natural =
      std::clamp(speed / THROW_RESISTANCE, THROW_MIN_DURATION, THROW_MAX_DURATION);
  double end = start + v * natural / 5;
  double duration = natural;
  double settleTo = end;
  if (end > upper || end < lower) {
    // Past a bound: glide a little beyond it and settle back onto it within the tolerance.
    const double bound = end > upper ? upper : lower;
    const double sign = end > upper ? 1 : -1;
    // Window 300, content 1000, start -200, velocity 1000: the end would be 800, so beyond is the
    // least of 800, 45 and 20. The glide ends at 20 and lasts 5 * 220 / 1000 = 1.1 seconds, which
    // keeps the release velocity; then it settles at 0.
    const double beyond =
        std::min({std::abs(end - bound), kOvershootWindowShare * _windowSize(axis),
                  kOvershootVelocityShare * speed});
    end = bound + sign * beyond;
    duration =
        std::clamp(5 * std::abs(end - start) / speed, THROW_MIN_DURATION, THROW_MAX_DURATION);
    settleTo = bound;
  }
  const TweenProperty property = propertyOf(axis);
  platform::TweenOptions glide;
  glide.ease = platform::eases::quintOut;
  glide.onUpdate = [this] { setFlagToAllObjectsOutOfMask(); };
  glide.onComplete = [this, context, property, settleTo, end] {
    _movementTween.reset();
    // Equal when no bound was passed, since settleTo starts as a copy of end; otherwise a second
    // glide returns to the bound.
    if (settleTo == end) {
      setIsScrolling(false);
      return;
    }
    platform::TweenOptions settle;
    settle.ease = platform::eases::quintOut;
    settle.onUpdate = [this] { setFlagToAllObjectsOutOfMask(); };
    settle.onComplete = [this] {
      _movementTween.reset();
      setIsScrolling(false);
    };
    _movementTween = context->tweens().to(_contentContainer,
                                          std::min(kSettleDuration, THROW_OVERSHOOT_TOLERANCE),
                                          {{property, settleTo}}, settle);
  };
  _movementTween = context->tweens().to(_contentContainer, duration, {{property, end}}, glide);
}

void BaseScroller::dispose() {
  AbstractSprite::dispose();
  _stopFollowing();
  _stopMovements();
  _bkgn.reset();
  _contentContainer->removeChildren();
  // The member still holds the container after this, so later calls find it, empty.
  removeChild(_contentContainer.get());
}

}  // namespace pimora
