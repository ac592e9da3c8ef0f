#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/GreyImage.h"
#include "utils/import/Mask.h"

namespace pimora {

/// Turns a page of line art into the pieces a child colours: the light areas enclosed by
/// dark lines. Gaps in the outlines up to about `gapFraction` of the page's width are
/// closed: the lines are thickened by half the gap, the areas that stay open are numbered,
/// and the numbers then grow back out to the original lines (each pixel to the nearest
/// area), so areas keep their size and meet in the middle of a gap instead of running into
/// each other. Pieces smaller than a child can colour are merged into the lines. The page's
/// outside (every area open to the page's edge) is left out: it is the paper around the
/// drawing, not part of it.
class PieceFinder {
 public:
  struct Options {
    /// The widest gap closed, as a fraction of the page's width.
    double gapFraction = 0.01;
    /// The smallest piece kept: a square of this fraction of the page's longer side.
    double minPieceFraction = 0.025;
  };

  struct Result {
    /// 1 for line pixels (as found on the page).
    Mask lines;
    /// Piece numbers 1..count, largest piece first; 0 for lines, outside and merged slivers.
    LabelMap pieces;
    int count = 0;
    /// Pixels of each piece, index 0 unused.
    std::vector<std::int64_t> areas;
    /// Light areas merged into the lines for being too small.
    int merged = 0;
  };

  /// The radius, in pixels, by which lines are thickened to close gaps on a page this wide.
  static int gapRadius(int pageWidth, const Options& options);
  static Result find(const platform::GreyImage& page, const Options& options);
  static Result find(const platform::GreyImage& page) { return find(page, Options{}); }
  /// The same from a line mask already found.
  static Result findInLines(Mask lines, const Options& options);
  /// The lines cut to the drawing: their bounding box with a margin of `marginFraction` of
  /// the longer side (at least 2 pixels) all round, kept inside the page; the page unchanged
  /// when it has no lines.
  static Mask cropToDrawing(const Mask& lines, double marginFraction);
};

}  // namespace pimora
