#pragma once

#include <cstdint>

#include "utils/import/Mask.h"

namespace pimora {

/// The distance from every pixel to the nearest set pixel of a mask, by a two-pass chamfer
/// (3 for a straight step, 4 for a diagonal one), in thirds of a pixel; a mask with no set
/// pixel gives the largest value everywhere.
class DistanceField {
 public:
  static constexpr std::uint32_t STRAIGHT = 3;
  static constexpr std::uint32_t DIAGONAL = 4;
  static Grid<std::uint32_t> compute(const Mask& mask);
};

}  // namespace pimora
