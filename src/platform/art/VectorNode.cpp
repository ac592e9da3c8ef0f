/*
 * Shows chosen elements of an SVG document as one bitmap drawn for the current pixel scale. The
 * bounds are fixed at construction in local units; renderContent then decides whether the kept
 * bitmap still fits the scale and calls draw when it does not. draw first looks for an equal
 * drawing in a list shared by all nodes, and renders through the document if there is none.
 */
#include "platform/art/VectorNode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/art/SvgDocument.h"

namespace pimora::platform {
namespace {

/// What a drawing is made of: the document, the elements, where they go and the scale.
struct DrawingKey {
  // Compared by address, so two loads of the same file do not share bitmaps. The scale must match
  // exactly as well.
  const SvgDocument* document;
  std::vector<std::string> ids;
  double a, b, c, d, tx, ty;
  double scale;

  bool operator<(const DrawingKey& o) const {
    return std::tie(document, ids, a, b, c, d, tx, ty, scale) <
           std::tie(o.document, o.ids, o.a, o.b, o.c, o.d, o.tx, o.ty, o.scale);
  }
};

/// The bitmaps nodes keep now, by what they show. An entry lives no longer than its bitmap:
/// the nodes own the pixels, the list only finds them.
class SharedDrawings {
 public:
  std::shared_ptr<const Surface> find(const DrawingKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = drawings_.find(key);
    return it == drawings_.end() ? nullptr : it->second.lock();
  }
  void keep(DrawingKey key, const std::shared_ptr<const Surface>& drawing) {
    std::lock_guard<std::mutex> lock(mutex_);
    drawings_[std::move(key)] = drawing;
    // Sweeps once the list has doubled since the last sweep, so the cost is spread over many
    // additions: first at 32 entries, and if 40 survive, next at 80.
    if (drawings_.size() < 2 * sizeAfterSweep_) return;
    std::erase_if(drawings_, [](const auto& entry) { return entry.second.expired(); });
    sizeAfterSweep_ = std::max<std::size_t>(16, drawings_.size());
  }

 private:
  std::mutex mutex_;
  std::map<DrawingKey, std::weak_ptr<const Surface>> drawings_;
  std::size_t sizeAfterSweep_ = 16;
};

SharedDrawings& sharedDrawings() {
  static SharedDrawings drawings;
  return drawings;
}

}  // namespace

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

const Surface& VectorNode::surface() const {
  static const Surface none;
  return surface_ ? *surface_ : none;
}

void VectorNode::releasePixels() {
  surface_.reset();
  dest_ = {};
  // Zero means nothing is drawn, which makes the next renderContent draw again.
  scale_ = 0;
}

RenderContent VectorNode::renderContent(double pixelScale) {
  if (!document_ || bounds_.empty() || !(pixelScale > 0) || !std::isfinite(pixelScale)) return {};
  // Limits the longer side to about kMaxSide pixels; the bounds are not empty here, so there is
  // something to divide by.
  const double scale = std::min(pixelScale, kMaxSide / std::max(bounds_.width, bounds_.height));
  // The change is relative: going from 2 to 2.1 counts as 0.05. Smaller changes keep the bitmap.
  if (scale_ == 0 || std::abs(scale / scale_ - 1) > kRescaleThreshold) draw(scale);
  if (!surface_ || surface_->empty()) return {};
  RenderContent content;
  // Borrowed from this node, so it is good until the next draw or releasePixels.
  content.surface = surface_.get();
  content.dest = dest_;
  return content;
}

void VectorNode::draw(double scale) {
  // Whole pixels around the bounds, so antialiased edges are kept.
  const double left = std::floor(bounds_.x * scale), top = std::floor(bounds_.y * scale);
  const double right = std::ceil(bounds_.right() * scale);
  const double bottom = std::ceil(bounds_.bottom() * scale);
  const Matrix& m = documentToLocal_;
  DrawingKey key{document_.get(), ids_, m.a, m.b, m.c, m.d, m.tx, m.ty, scale};
  surface_ = sharedDrawings().find(key);
  if (!surface_) {
    auto surface =
        std::make_shared<Surface>(static_cast<int>(right - left), static_cast<int>(bottom - top));
    // Read from the right: document to local units, then to pixels, then shifted so the box's
    // corner is pixel 0, 0.
    const Matrix toPixels = Matrix::translation(-left, -top) * Matrix::scaling(scale, scale) * m;
    for (const std::string& id : ids_) document_->renderLayer(id, *surface, toPixels);
    surface_ = surface;
    // The list is not locked while drawing, so two threads may draw the same thing; the later
    // entry replaces the earlier and both bitmaps stay valid.
    sharedDrawings().keep(std::move(key), surface_);
  }
  // Taken from the whole pixels, not from the bounds, so the bitmap is not stretched: bounds from
  // 0.3 to 1.3 at scale 2 take 3 pixels and cover 0 to 1.5.
  dest_ = {left / scale, top / scale, (right - left) / scale, (bottom - top) / scale};
  scale_ = scale;
}

}  // namespace pimora::platform
