#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"

namespace pimora {

/// One node drawn alone into a picture of its own and kept for as long as the node looks the
/// same: its drawing (revision), alpha, visibility and tint unchanged. A picture made of
/// several nodes can start from it instead of drawing that node again.
class KeptNodePicture {
 public:
  /// Draws `node` through `place` (node local -> picture pixels) into width x height
  /// transparent pixels and keeps them. A tinted node is not kept.
  void keep(platform::DisplayObject& node, const platform::Matrix& place, int width, int height);
  /// A copy of the kept pixels when they are of `node`, drawn through the same place at the
  /// same size, and the node looks as it did; nullopt otherwise.
  std::optional<platform::Surface> copyFor(const platform::DisplayObject& node,
                                           const platform::Matrix& place, int width,
                                           int height) const;
  /// Drops the kept pixels.
  void clear();

 private:
  platform::Surface _pixels;
  std::weak_ptr<const platform::DisplayObject> _node;
  platform::Matrix _place;
  std::uint64_t _revision = 0;
  double _alpha = 0;
  bool _visible = false;
};

}  // namespace pimora
