/*
 * Caches one node's rendering: keep draws it and records the state it was drawn in, and copyFor
 * compares that state with the present one before handing out a clone. A mismatch leaves the cache
 * in place.
 */
#include "utils/view/KeptNodePicture.h"

#include "platform/display/Renderer.h"

namespace pimora {

void KeptNodePicture::keep(platform::DisplayObject& node, const platform::Matrix& place,
                           int width, int height) {
  // Clearing first means an early return below leaves no older picture behind.
  clear();
  if (node.tint() || width <= 0 || height <= 0) return;
  platform::Surface pixels(width, height);
  if (pixels.empty()) return;
  // Read before drawing, so that any change from here on tells the picture is stale.
  _revision = node.snapshotRevision();
  if (node.visible()) {
    platform::Renderer renderer;
    renderer.renderNode(node, pixels, place);
  }
  _pixels = std::move(pixels);
  _node = node.weak_from_this();
  _place = place;
  _alpha = node.alpha();
  _visible = node.visible();
}

std::optional<platform::Surface> KeptNodePicture::copyFor(const platform::DisplayObject& node,
                                                          const platform::Matrix& place,
                                                          int width, int height) const {
  // A destroyed node locks to null, so a new node at the same address cannot match the old
  // picture.
  if (_pixels.empty() || _node.lock().get() != &node || !(place == _place) ||
      _pixels.width() != width || _pixels.height() != height) {
    return std::nullopt;
  }
  if (node.revision() != _revision || node.alpha() != _alpha || node.visible() != _visible ||
      node.tint()) {
    return std::nullopt;
  }
  return _pixels.clone();
}

void KeptNodePicture::clear() {
  _pixels = platform::Surface();
  _node.reset();
}

}  // namespace pimora
