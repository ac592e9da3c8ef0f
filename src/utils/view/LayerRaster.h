#pragma once

#include <optional>

#include "platform/display/DamageList.h"
#include "platform/raster/Surface.h"

namespace pimora {

/// What a layer draws from its element of the picture's art, ready to be shown: with
/// `hasBackground`, the background (the element's first child) and the mask (the background
/// with its outer glow) and an empty working surface; otherwise the whole element drawn as the
/// working surface.
struct LayerRaster {
  bool hasBackground = false;
  platform::Surface background;
  /// The background's pixels outside which it is transparent (measured where it is drawn).
  std::optional<platform::PixelRect> backgroundArea;
  platform::Surface mask;
  platform::Surface working;
};

}  // namespace pimora
