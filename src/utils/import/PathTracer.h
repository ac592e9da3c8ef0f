#pragma once

#include <optional>
#include <string>

#include "utils/import/Mask.h"

namespace pimora {

/// Traces the set pixels of a mask into smooth vector outlines with potrace, written as SVG
/// path data for the even-odd rule (holes are their own sub-paths).
class PathTracer {
 public:
  /// The bounding box of the set pixels, in pixels: [x0, x1) x [y0, y1).
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  /// How traced points become path coordinates: (x * scale - originX, y * scale - originY).
  struct Placement {
    double scale = 1;
    double originX = 0;
    double originY = 0;
  };

  /// The box of the pixels of `mask` equal to `value`; empty when there are none.
  static Box boundsOf(const Mask& mask, std::uint8_t value = 1);
  /// The path data of the pixels equal to `value`; nullopt when potrace fails, "" when there
  /// is nothing to trace.
  static std::optional<std::string> trace(const Mask& mask, const Placement& placement,
                                          std::uint8_t value = 1);
};

}  // namespace pimora
