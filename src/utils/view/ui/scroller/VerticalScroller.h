#pragma once

#include "utils/view/ui/scroller/BaseScroller.h"

namespace pimora {

/// A scroller along y, its window height scrollerHeight: the content is dragged and thrown within
/// [window size - content size, 0] on that axis and held at 0 on the other.
class VerticalScroller : public BaseScroller {
 public:
  VerticalScroller();

 protected:
  void throwProps() override;
  bool _mouseDownHandler(platform::PointerEvent& event) override;
  void _mouseMoveHandler(platform::PointerEvent& event) override;
  bool _wheelHandler(platform::GestureEvent& event) override;
};

}  // namespace pimora
