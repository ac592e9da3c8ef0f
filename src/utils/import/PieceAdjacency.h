#pragma once

#include <set>
#include <vector>

#include "utils/import/Mask.h"

namespace pimora {

/// Which pieces are neighbours: pieces that a line of at most `reach` pixels' thickness
/// separates. Every piece grows over the lines by half the reach; two pieces whose growths
/// touch are neighbours.
class PieceAdjacency {
 public:
  /// neighbours[p] for p in 1..count (index 0 unused).
  static std::vector<std::set<int>> find(const LabelMap& pieces, int count, int reach);
};

}  // namespace pimora
