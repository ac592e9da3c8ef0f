#pragma once

#include <cstdint>
#include <vector>

#include "utils/import/Mask.h"

namespace pimora {

/// Connected areas of a mask and the growing of numbered areas into their surroundings.
class Components {
 public:
  /// Numbers the 4-connected areas of set pixels from 1, in scan order; `count` gets how many.
  static LabelMap label(const Mask& mask, int& count);
  /// For each number 0..count, how many pixels carry it.
  static std::vector<std::int64_t> areas(const LabelMap& labels, int count);
  /// Grows the numbered areas, all at once one step at a time (so each pixel goes to the
  /// nearest area), into unnumbered pixels where `open` is set, for at most `steps` steps
  /// (any number when negative).
  static void grow(LabelMap& labels, const Mask& open, int steps = -1);
  /// Renumbers every pixel: number n becomes table[n] (numbers past the table stay).
  static void renumber(LabelMap& labels, const std::vector<std::int32_t>& table);
};

}  // namespace pimora
