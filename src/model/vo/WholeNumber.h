#pragma once

#include <cmath>
#include <limits>

namespace pimora {

/// A stored or received number as an int: truncated towards zero and clamped into the int
/// range, NaN as 0. Converting an out-of-range double with a plain cast is undefined.
inline int wholeNumber(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (value <= kMin) return std::numeric_limits<int>::min();
  if (value >= kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace pimora
