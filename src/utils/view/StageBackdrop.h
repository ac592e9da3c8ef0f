#pragma once

#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {
class ArtLibrary;
}

namespace pimora {

/// What a window wider (or taller) than the stage shows around it: the screens' background
/// art at the size and place it has on the stage, carried on past the stage's edges as its
/// mirror image, so the ground runs on without a seam instead of bars.
class StageBackdrop {
 public:
  /// The screens' background piece.
  static constexpr const char* PIECE = "Bkgn";

  /// A surface of `output` pixels in which the stage (`stage` pixels) is shown at `frame`;
  /// the app's ground colour where the art is missing.
  static platform::Surface render(platform::ArtLibrary& art, platform::Size stage,
                                  platform::Size output, platform::Rect frame);
};

}  // namespace pimora
