/*
 * Computes an approximate distance to the nearest set pixel by sweeping the grid twice, each sweep
 * reusing values it has just settled. Set pixels start at 0 and the rest at a huge value that the
 * sweeps lower.
 */
#include "utils/import/DistanceField.h"

#include <algorithm>
#include <limits>

namespace pimora {

Grid<std::uint32_t> DistanceField::compute(const Mask& mask) {
  // Half the maximum leaves room to add a step without wrapping round to a small number.
  constexpr std::uint32_t far = std::numeric_limits<std::uint32_t>::max() / 2;
  Grid<std::uint32_t> d(mask.width, mask.height, far);
  const int w = mask.width, h = mask.height;
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask.cells[i]) d.cells[i] = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = d.at(x, y);
      if (x > 0) v = std::min(v, d.at(x - 1, y) + STRAIGHT);
      if (y > 0) {
        v = std::min(v, d.at(x, y - 1) + STRAIGHT);
        if (x > 0) v = std::min(v, d.at(x - 1, y - 1) + DIAGONAL);
        if (x + 1 < w) v = std::min(v, d.at(x + 1, y - 1) + DIAGONAL);
      }
      d.at(x, y) = v;
    }
  }
  // The backward sweep brings in distances from the right and below, which the forward one could
  // not know. A pixel two across and one down from a set one gets 4 + 3 = 7.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      std::uint32_t v = d.at(x, y);
      if (x + 1 < w) v = std::min(v, d.at(x + 1, y) + STRAIGHT);
      if (y + 1 < h) {
        v = std::min(v, d.at(x, y + 1) + STRAIGHT);
        if (x + 1 < w) v = std::min(v, d.at(x + 1, y + 1) + DIAGONAL);
        if (x > 0) v = std::min(v, d.at(x - 1, y + 1) + DIAGONAL);
      }
      d.at(x, y) = v;
    }
  }
  return d;
}

}  // namespace pimora
