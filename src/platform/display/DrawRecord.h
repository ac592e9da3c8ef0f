#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/display/DamageList.h"

namespace pimora::platform {

/// Where and how the stage's renderer drew a node in the last frame, kept on the node so
/// that the next frame can tell what changed (see DamageCollector).
struct DrawRecord {
  /// The node was drawn (on stage, visible, not fully transparent).
  bool drawn = false;
  /// Stage pixels the node and its subtree covered, cut by the clips above it.
  PixelRect bounds;
  /// Local to stage pixels.
  Matrix matrix;
  double alpha = 1;
  std::optional<std::uint32_t> tintRgb;
  double tintAmount = 0;
  /// Drawn as one group (a fade over several pieces): adding or hiding a piece can change
  /// how all the others blend.
  bool grouped = false;
  /// The node's revision when the record was made.
  std::uint64_t revision = 0;
};

}  // namespace pimora::platform
