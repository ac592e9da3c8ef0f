#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

/// A leaf drawing part of a ring centred on its origin: an arc of the given radius (to the
/// middle of the stroke) and stroke width, starting at the top and running clockwise over
/// `fraction` of the circle, with round ends. It keeps a bitmap drawn at the scale it was
/// last shown at and draws it again when the fraction or that scale changes.
class ArcShape : public DisplayObject {
 public:
  ArcShape(double radius, double strokeWidth, std::uint32_t rgb);

  double fraction() const { return fraction_; }
  /// Clamped to 0..1; 0 draws nothing.
  void setFraction(double fraction);
  double radius() const { return radius_; }
  double strokeWidth() const { return strokeWidth_; }

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override;

 private:
  void draw(double scale);
  double radius_;
  double strokeWidth_;
  std::uint32_t rgb_;
  double fraction_ = 0;
  Surface surface_;
  double drawnScale_ = 0;
  double drawnFraction_ = -1;
};

using ArcShapePtr = std::shared_ptr<ArcShape>;

}  // namespace pimora::platform
