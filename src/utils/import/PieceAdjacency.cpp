/*
 * Finds touching pieces by growing a copy of the label map over the lines and comparing adjacent
 * pixels.
 */
#include "utils/import/PieceAdjacency.h"

#include "utils/import/Components.h"

namespace pimora {

std::vector<std::set<int>> PieceAdjacency::find(const LabelMap& pieces, int count, int reach) {
  std::vector<std::set<int>> neighbours(static_cast<std::size_t>(count) + 1);
  LabelMap grown = pieces;
  const Mask everywhere(pieces.width, pieces.height, 1);
  // Rounded up, so a reach of 5 grows by 3 from both sides.
  Components::grow(grown, everywhere, (reach + 1) / 2);
  const auto pair = [&](std::int32_t a, std::int32_t b) {
    if (a == b || a <= 0 || b <= 0 || a > count || b > count) return;
    neighbours[a].insert(b);
    neighbours[b].insert(a);
  };
  for (int y = 0; y < grown.height; ++y) {
    for (int x = 0; x < grown.width; ++x) {
      // Looking right and down is enough, because pair records both directions.
      if (x + 1 < grown.width) pair(grown.at(x, y), grown.at(x + 1, y));
      if (y + 1 < grown.height) pair(grown.at(x, y), grown.at(x, y + 1));
    }
  }
  return neighbours;
}

}  // namespace pimora
