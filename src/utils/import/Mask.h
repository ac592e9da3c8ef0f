#pragma once

#include <cstdint>
#include <vector>

namespace pimora {

/// A width x height grid of one value per pixel, row after row: a mask (0 or 1) of line
/// pixels, or a map of piece numbers (0 for none).
template <typename T>
struct Grid {
  int width = 0;
  int height = 0;
  std::vector<T> cells;

  Grid() = default;
  Grid(int w, int h, T value = T{})
      : width(w),
        height(h),
        cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value) {}

  std::size_t size() const { return cells.size(); }
  T at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
  T& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
};

/// 1 where a pixel belongs (a line, a piece), 0 elsewhere.
using Mask = Grid<std::uint8_t>;
/// Piece numbers from 1; 0 is no piece (lines, the outside, merged slivers).
using LabelMap = Grid<std::int32_t>;

}  // namespace pimora
