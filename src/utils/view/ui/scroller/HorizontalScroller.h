#pragma once

#include "utils/view/ui/scroller/BaseScroller.h"

namespace pimora {

/// A scroller along x, its window width scrollerWidth: the content is dragged and thrown within
/// [window size - content size, 0] on that axis and held at 0 on the other.
class HorizontalScroller : public BaseScroller {
 public:
  HorizontalScroller();

 protected:
  void throwProps() override;
  bool _mouseDownHandler(platform::PointerEvent& event) override;
  void _mouseMoveHandler(platform::PointerEvent& event) override;
  bool _wheelHandler(platform::GestureEvent& event) override;
};

}  // namespace pimora
