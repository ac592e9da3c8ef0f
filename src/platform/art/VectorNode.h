#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class SvgDocument;

/// A leaf that draws SVG elements through librsvg. The drawing is kept as a
/// bitmap made at the scale the node was last shown at and made again when
/// that scale changes by more than a tenth, so it stays crisp when zoomed.
/// Nodes drawing the same elements of the same document in the same place at
/// the same scale (the badges of a gallery's thumbnails) share one bitmap,
/// drawn by the first of them, for as long as any of them keeps it.
class VectorNode : public DisplayObject {
 public:
  /// Draws the elements with `ids` (in order) of `document`; `localToDocument`
  /// maps this node's local coordinates to document coordinates.
  VectorNode(std::shared_ptr<const SvgDocument> document, std::vector<std::string> ids,
             const Matrix& localToDocument);

  const std::vector<std::string>& ids() const { return ids_; }
  /// The scale the kept bitmap was drawn at; 0 when there is none.
  double renderedScale() const { return scale_; }
  /// The kept bitmap (empty before the first draw).
  const Surface& surface() const;
  /// Drops the kept bitmap; the next draw makes it again.
  void releasePixels();

  RenderContent renderContent(double pixelScale) override;

  /// Relative scale change that makes the bitmap again.
  static constexpr double kRescaleThreshold = 0.1;
  /// Longest side of the kept bitmap in pixels; larger scales are capped.
  static constexpr double kMaxSide = 4096;

 protected:
  Rect ownBounds() const override { return bounds_; }

 private:
  void draw(double scale);

  std::shared_ptr<const SvgDocument> document_;
  std::vector<std::string> ids_;
  /// Document coordinates to local ones.
  Matrix documentToLocal_;
  Rect bounds_;
  std::shared_ptr<const Surface> surface_;
  Rect dest_;
  double scale_ = 0;
};

using VectorNodePtr = std::shared_ptr<VectorNode>;

}  // namespace pimora::platform
