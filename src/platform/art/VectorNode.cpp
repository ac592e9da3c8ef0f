#include "platform/art/VectorNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/art/SvgDocument.h"

namespace pimora::platform {

VectorNode::VectorNode(std::shared_ptr<const SvgDocument> document, std::vector<std::string> ids,
                       const Matrix& localToDocument)
    : document_(std::move(document)),
      ids_(std::move(ids)),
      documentToLocal_(localToDocument.inverted()) {
  if (!document_) return;
  for (const std::string& id : ids_) {
    bounds_ = bounds_.united(documentToLocal_.apply(document_->layerBounds(id)));
  }
}

void VectorNode::releasePixels() {
  surface_ = Surface();
  dest_ = {};
  scale_ = 0;
}

RenderContent VectorNode::renderContent(double pixelScale) {
  if (!document_ || bounds_.empty() || !(pixelScale > 0) || !std::isfinite(pixelScale)) return {};
  const double scale = std::min(pixelScale, kMaxSide / std::max(bounds_.width, bounds_.height));
  if (scale_ == 0 || std::abs(scale / scale_ - 1) > kRescaleThreshold) draw(scale);
  if (surface_.empty()) return {};
  RenderContent content;
  content.surface = &surface_;
  content.dest = dest_;
  return content;
}

void VectorNode::draw(double scale) {
  // Whole pixels around the bounds, so antialiased edges are kept.
  const double left = std::floor(bounds_.x * scale), top = std::floor(bounds_.y * scale);
  const double right = std::ceil(bounds_.right() * scale);
  const double bottom = std::ceil(bounds_.bottom() * scale);
  Surface surface(static_cast<int>(right - left), static_cast<int>(bottom - top));
  const Matrix toPixels =
      Matrix::translation(-left, -top) * Matrix::scaling(scale, scale) * documentToLocal_;
  for (const std::string& id : ids_) document_->renderLayer(id, surface, toPixels);
  surface_ = std::move(surface);
  dest_ = {left / scale, top / scale, (right - left) / scale, (bottom - top) / scale};
  scale_ = scale;
}

}  // namespace pimora::platform
