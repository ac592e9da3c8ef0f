/*
 * Stretches a single opaque pixel to the wanted size and stops pointer and gesture events that
 * reach it.
 */
#include "utils/view/ui/InputCover.h"

#include "platform/raster/Surface.h"

namespace pimora {

// The mask drops the top byte of rgb and the OR makes the pixel opaque, so 0x80112233 becomes
// 0xFF112233 and alpha alone sets the opacity.
InputCover::InputCover(double width, double height, std::uint32_t rgb, double alpha)
    : platform::Bitmap(platform::Surface::filled(1, 1, 0xFF000000u | (rgb & 0xFFFFFFu))) {
  setSmoothing(false);
  // The source is 1 by 1, so scale equals size.
  setScaleX(width);
  setScaleY(height);
  setAlpha(alpha);
  auto stopPointer = [](platform::PointerEvent& event) { event.stopImmediatePropagation(); };
  auto stopGesture = [](platform::GestureEvent& event) { event.stopImmediatePropagation(); };
  _connections += onPointerDown().add(stopPointer);
  _connections += onPointerMove().add(stopPointer);
  _connections += onClick().add(stopPointer);
  _connections += onZoom().add(stopGesture);
  _connections += onPan().add(stopGesture);
  _connections += onSwipe().add(stopGesture);
  _connections += onWheel().add(stopGesture);
}

InputCover::~InputCover() = default;

}  // namespace pimora
