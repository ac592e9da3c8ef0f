#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"

namespace pimora {

namespace platform {
class Random;
}

/// A patch of glitter as the board sprinkles it: square grains, each in a shade drawn at
/// random from a colour's shade list, landing all over an area until it is covered. Lets
/// picture authors see whether a colour's shades read as that colour.
class GlitterSwatch {
 public:
  /// The shades a palette entry glitters with: the generated list of a single colour, a list
  /// of several colours as written.
  static std::vector<std::uint32_t> shadesOf(const std::vector<std::uint32_t>& colors);

  /// Sprinkles `area` of `target` with grains `grain` pixels wide, enough of them to cover it
  /// about eight times over; colours are picked from `shades` through `random`.
  static void draw(platform::Surface& target, const platform::Rect& area,
                   const std::vector<std::uint32_t>& shades, double grain,
                   platform::Random& random);
};

}  // namespace pimora
