/*
 * Ties the shared drag, wheel and throw to x; the base first decides whether a press or wheel turn
 * belongs to this scroller.
 */
#include "utils/view/ui/scroller/HorizontalScroller.h"

namespace pimora {

HorizontalScroller::HorizontalScroller() = default;

void HorizontalScroller::throwProps() { _throwAlong(Axis::X); }

bool HorizontalScroller::_mouseDownHandler(platform::PointerEvent& event) {
  if (!BaseScroller::_mouseDownHandler(event)) return false;
  // Comes after the base call, which stops any glide, so the grab offset is taken from resting
  // content.
  _startFollowing(event, Axis::X);
  return true;
}

void HorizontalScroller::_mouseMoveHandler(platform::PointerEvent& event) {
  _recordMove(event, Axis::X);
}

bool HorizontalScroller::_wheelHandler(platform::GestureEvent& event) {
  if (!BaseScroller::_wheelHandler(event)) return false;
  _scrollByWheel(event, Axis::X);
  return true;
}

}  // namespace pimora
