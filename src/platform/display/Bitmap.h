#pragma once

#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

/// A node that shows a surface at (0, 0), one local unit per pixel.
class Bitmap : public DisplayObject {
 public:
  Bitmap();
  explicit Bitmap(Surface surface);
  /// The pixels; call invalidate() after changing them in place.
  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }
  void setSurface(Surface surface);
  /// Drops the pixels (the bitmap becomes 0 x 0).
  void releasePixels();
  /// Smooth (bilinear) scaling when drawn at another size (default true).
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on);
  /// Declares every pixel opaque, so the renderer may copy instead of blend.
  /// Set it only when true (default false).
  bool opaque() const { return opaque_; }
  void setOpaque(bool on);

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override;

 private:
  Surface surface_;
  bool smoothing_ = true;
  bool opaque_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace pimora::platform
