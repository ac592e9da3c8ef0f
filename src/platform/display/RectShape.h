#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

/// A leaf filled with one colour over a rectangle of its local space. It measures and
/// hit-tests as its rectangle even when fully transparent, so an invisible one can make a
/// container larger and its gaps touchable. One pixel is kept, stretched when drawn.
class RectShape : public DisplayObject {
 public:
  /// rgb 0xRRGGBB, opacity 0 to 1 (the fill's own, not the node's alpha).
  RectShape(Rect rect, std::uint32_t rgb, double opacity);

  const Rect& rect() const { return rect_; }
  void setRect(Rect rect);
  std::uint32_t color() const { return rgb_; }
  double opacity() const { return opacity_; }

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override { return rect_; }

 private:
  Rect rect_;
  std::uint32_t rgb_;
  double opacity_;
  Surface pixel_;
};

using RectShapePtr = std::shared_ptr<RectShape>;

}  // namespace pimora::platform
