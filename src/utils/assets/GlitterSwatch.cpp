#include "utils/assets/GlitterSwatch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora {

std::vector<std::uint32_t> GlitterSwatch::shadesOf(const std::vector<std::uint32_t>& colors) {
  if (colors.size() == 1) return PaletteGenerator::generate(colors.front());
  return colors;
}

void GlitterSwatch::draw(platform::Surface& target, const platform::Rect& area,
                         const std::vector<std::uint32_t>& shades, double grain,
                         platform::Random& random) {
  if (shades.empty() || area.empty() || grain <= 0) return;
  const double side = std::max(1.0, std::round(grain));
  const auto grains = static_cast<long>(5 * area.width * area.height / (side * side));
  for (long i = 0; i < grains; ++i) {
    const double x = area.x + std::floor(random.next() * std::max(1.0, area.width - side + 1));
    const double y = area.y + std::floor(random.next() * std::max(1.0, area.height - side + 1));
    const std::uint32_t colour = shades[PaletteGenerator::getRandomColor(shades, random)];
    target.fillRect(platform::Rect{x, y, side, side}, 0xFF000000u | (colour & 0xFFFFFFu));
  }
}

}  // namespace pimora
