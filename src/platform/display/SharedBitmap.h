#pragma once

#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

/// A node that shows a surface shared with other nodes and caches (one local unit per pixel,
/// at (0, 0)). The surface is only read: many nodes may show the same one without a copy.
class SharedBitmap : public DisplayObject {
 public:
  SharedBitmap();
  explicit SharedBitmap(std::shared_ptr<const Surface> surface);

  /// The shown surface; null when none.
  const std::shared_ptr<const Surface>& surface() const { return surface_; }
  /// Shows another surface (null shows nothing).
  void setSurface(std::shared_ptr<const Surface> surface);
  /// Smooth (bilinear) scaling when drawn at another size (default true).
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on);

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override;

 private:
  std::shared_ptr<const Surface> surface_;
  bool smoothing_ = true;
};

using SharedBitmapPtr = std::shared_ptr<SharedBitmap>;

}  // namespace pimora::platform
