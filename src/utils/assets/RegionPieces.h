#pragma once

#include <cstddef>
#include <vector>

#include "platform/raster/Surface.h"

namespace pimora {

/// The separate pieces of a region's mask: each group of touching pixels (side by side, not
/// only corner to corner) that are at least half opaque, i.e. the areas a child sees and has to
/// fill one by one. Groups of fewer than MIN_PIXELS are crumbs the smoothing of outlines leaves
/// where lines nearly meet; glitter landing next to them covers them in passing, so they are
/// counted apart and are not pieces.
class RegionPieces {
 public:
  /// A piece: its bounding box in the mask's pixels and how many pixels it holds.
  struct Piece {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::size_t pixels = 0;
    /// The shorter side of the bounding box: what a finger has to fit into.
    int shortSide() const { return width < height ? width : height; }
  };

  /// Alpha at and above which a mask pixel belongs to a piece.
  static constexpr unsigned OPAQUE_ENOUGH = 128;
  /// The fewest pixels of a piece (a crumb of a 5 x 5 square or less is not one).
  static constexpr std::size_t MIN_PIXELS = 26;

  /// The pieces of `mask`, in the order their first pixel is met row by row; the number of
  /// crumbs left out goes to `crumbs` when given.
  static std::vector<Piece> find(const platform::Surface& mask, std::size_t* crumbs = nullptr);
  /// The piece with the shortest short side (the shorter long side on a tie); none when `pieces` is
  /// empty.
  static const Piece* smallest(const std::vector<Piece>& pieces);
};

}  // namespace pimora
