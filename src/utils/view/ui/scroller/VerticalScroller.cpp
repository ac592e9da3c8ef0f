/*
 * Ties the shared drag, wheel and throw to y; the base first decides whether a press or wheel turn
 * belongs to this scroller.
 */
#include "utils/view/ui/scroller/VerticalScroller.h"

namespace pimora {

VerticalScroller::VerticalScroller() = default;

void VerticalScroller::throwProps() { _throwAlong(Axis::Y); }

bool VerticalScroller::_mouseDownHandler(platform::PointerEvent& event) {
  if (!BaseScroller::_mouseDownHandler(event)) return false;
  // Needs the base call first: it halts a running glide, so the grab offset matches where the
  // content rests.
  _startFollowing(event, Axis::Y);
  return true;
}

void VerticalScroller::_mouseMoveHandler(platform::PointerEvent& event) {
  _recordMove(event, Axis::Y);
}

bool VerticalScroller::_wheelHandler(platform::GestureEvent& event) {
  if (!BaseScroller::_wheelHandler(event)) return false;
  _scrollByWheel(event, Axis::Y);
  return true;
}

}  // namespace pimora
