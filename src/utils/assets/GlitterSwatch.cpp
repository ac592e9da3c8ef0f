/*
 * Fills a rectangle with randomly placed square grains in a colour's shades. shadesOf() makes the
 * shade list and draw() consumes it, with the caller owning the random generator, so equal seeds
 * and an equal order of calls repeat a pattern.
 */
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
  // For a 48 by 48 area and 6 pixel grains this is 8 * 2304 / 36 = 512 grains.
  const auto grains = static_cast<long>(8 * area.width * area.height / (side * side));
  // Grains may overhang the edges and are cut there, so that the edges fill as the middle does.
  for (long i = 0; i < grains; ++i) {
    // With a draw from 0 up to but not including 1, a 48 pixel width and side 6 give offsets from
    // -5 to 47, so each grain keeps at least one pixel column inside.
    const double x = area.x - side + 1 + std::floor(random.next() * (area.width + side - 1));
    const double y = area.y - side + 1 + std::floor(random.next() * (area.height + side - 1));
    const std::uint32_t colour = shades[PaletteGenerator::getRandomColor(shades, random)];
    const double x0 = std::max(x, area.x), y0 = std::max(y, area.y);
    const double x1 = std::min(x + side, area.right()), y1 = std::min(y + side, area.bottom());
    target.fillRect(platform::Rect{x0, y0, x1 - x0, y1 - y0}, 0xFF000000u | (colour & 0xFFFFFFu));
  }
}

}  // namespace pimora
