#pragma once

#include <array>
#include <cstdint>

#include "platform/image/GreyImage.h"
#include "utils/import/Mask.h"

namespace pimora {

/// Finds the dark lines of a page. The paper's own level is estimated locally (the brightest
/// values around each place), so grey or unevenly lit scans are flattened first; then one
/// level chosen by Otsu's method over the flattened page splits lines from paper, which
/// handles soft pencil and the grey edges of anti-aliased art alike.
class LineThreshold {
 public:
  /// Otsu's level over a histogram: values at or below it are the darker class; 0 when the
  /// histogram is empty.
  static int otsuLevel(const std::array<std::uint32_t, 256>& histogram);
  /// The page with its paper flattened to white: each value divided by the local paper level.
  static platform::GreyImage flattenPaper(const platform::GreyImage& page);
  /// 1 for line pixels. A page with no real contrast (a blank sheet) has no lines.
  static Mask findLines(const platform::GreyImage& page);
};

}  // namespace pimora
