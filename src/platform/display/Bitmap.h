#pragma once

#include <memory>
#include <optional>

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
  /// Hands the pixels over (the bitmap becomes 0 x 0, as after releasePixels).
  Surface takePixels();
  /// Smooth (bilinear) scaling when drawn at another size (default true).
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on);
  /// Declares every pixel opaque, so the renderer may copy instead of blend.
  /// Set it only when true (default false).
  bool opaque() const { return opaque_; }
  void setOpaque(bool on);
  /// The surface pixels outside which every pixel is transparent, kept by whoever writes into
  /// the surface so that the renderer draws only them; nullopt (the default) when not known.
  /// A new surface (setSurface, releasePixels) forgets it.
  const std::optional<PixelRect>& drawnArea() const { return drawnArea_; }
  /// Sets the area (cut to the surface), or forgets it.
  void setDrawnArea(std::optional<PixelRect> area);
  /// Widens a known area to hold `area` too, after pixels were written there.
  void growDrawnArea(const PixelRect& area);
  /// Sets the drawn area to the smallest rectangle holding every pixel that is not fully
  /// transparent (empty when there is none): one pass over the pixels.
  void measureDrawnArea();
  /// That rectangle for any surface (pure: it may run on a worker thread).
  static PixelRect drawnAreaOf(const Surface& surface);

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override;

 private:
  Surface surface_;
  bool smoothing_ = true;
  bool opaque_ = false;
  std::optional<PixelRect> drawnArea_;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace pimora::platform
