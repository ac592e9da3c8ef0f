/*
 * Spreads numbered pieces over a limited set of colour groups with one greedy pass, so touching
 * pieces tend to differ. Pieces are placed from largest to smallest, judged by the groups of
 * neighbours already placed and the area each group covers. A second pass renumbers the groups in
 * order of first use.
 */
#include "utils/import/ColourGrouping.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace pimora {

const std::vector<std::uint32_t>& ColourGrouping::palette() {
  static const std::vector<std::uint32_t> colours = {
      0xF06B9A,  // pink
      0x4CCBD2,  // aqua
      0xF9D648,  // gold
      0xA58BE0,  // violet
      0xF59B2B,  // orange
      0x6FD08C,  // green
      0x5B9BE6,  // blue
      0xE8504F,  // red
      0xF7A1B5,  // rose
      0xC5E063,  // lime
  };
  return colours;
}

std::vector<int> ColourGrouping::assign(const std::vector<std::int64_t>& areas,
                                        const std::vector<std::set<int>>& neighbours, int maxGroups,
                                        int& groups) {
  // Index 0 is no piece, so it is not counted; an empty vector gives -1 and leaves with no groups.
  const int count = static_cast<int>(areas.size()) - 1;
  std::vector<int> group(areas.size(), -1);
  groups = 0;
  if (count <= 0 || maxGroups <= 0) return group;
  const int k = std::min(maxGroups, count);
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 1);
  // A stable sort keeps equal areas in number order, so the same input gives the same colours.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return areas[a] > areas[b]; });
  std::vector<std::int64_t> covered(static_cast<std::size_t>(k), 0);
  for (const int piece : order) {
    std::vector<std::int64_t> conflict(static_cast<std::size_t>(k), 0);
    if (static_cast<std::size_t>(piece) < neighbours.size()) {
      for (const int n : neighbours[piece]) {
        if (n > 0 && n <= count && group[n] >= 0) conflict[group[n]] += 1;
      }
    }
    int best = 0;
    for (int g = 1; g < k; ++g) {
      // Conflicts are compared first and covered area only on a tie: conflicts 1, 0, 0 with areas
      // 50, 30, 20 pick group 2.
      if (conflict[g] != conflict[best] ? conflict[g] < conflict[best] : covered[g] < covered[best])
        best = g;
    }
    group[piece] = best;
    covered[best] += areas[piece];
  }
  // Number the groups by their first (largest) piece, so group 0 holds the largest.
  std::vector<int> renumber(static_cast<std::size_t>(k), -1);
  for (const int piece : order) {
    int& g = renumber[group[piece]];
    if (g < 0) g = groups++;
  }
  for (int p = 1; p <= count; ++p) group[p] = renumber[group[p]];
  return group;
}

}  // namespace pimora
