#pragma once

#include <cstddef>
#include <memory>

#include "platform/raster/Surface.h"

namespace pimora {

/// The thumbnails' images cut to the circle they show in, each cut once and kept while its
/// image lives (the most recently used few): a thumbnail coming into view then puts one bitmap
/// down instead of clipping its image to an ellipse in that frame. The renderer draws the cut,
/// with the same clip the thumbnail would give the image.
class RoundThumbImages {
 public:
  /// Cut images kept at most.
  static constexpr std::size_t KEPT = 32;

  /// `image` centred on the middle of a square of side 2 x radius and cut to the circle of
  /// that radius; null for a null image or a zero radius.
  static std::shared_ptr<const platform::Surface> of(
      const std::shared_ptr<const platform::Surface>& image, unsigned radius);
  /// Cut images kept now.
  static std::size_t keptCount();
  /// Forgets every cut image.
  static void clear();
};

}  // namespace pimora
