/*
 * Flood-fills a mask's alpha into separate groups of touching pixels, measures them, and can pick
 * the tightest one. find scans row by row; an unseen solid pixel seeds a fill whose box and pixel
 * count decide whether it becomes a piece or a crumb. smallest returns a pointer into the list it
 * was given, so that list must outlive the result and stay unchanged.
 */
#include "utils/assets/RegionPieces.h"

#include <algorithm>
#include <cstdint>

namespace pimora {

std::vector<RegionPieces::Piece> RegionPieces::find(const platform::Surface& mask,
                                                    std::size_t* crumbs) {
  std::vector<Piece> pieces;
  if (crumbs) *crumbs = 0;
  if (mask.empty()) return pieces;
  mask.flush();
  const int w = mask.width(), h = mask.height();
  // 0: not part of any piece or not visited yet (decided by the alpha), 1: visited.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  auto solid = [&](int x, int y) { return (mask.row(y)[x] >> 24) >= OPAQUE_ENOUGH; };
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      if (seen[at] || !solid(x, y)) continue;
      // Pixels are marked when pushed, not when popped, so none enters the stack twice and the
      // count stays exact.
      seen[at] = 1;
      int x0 = x, y0 = y, x1 = x, y1 = y;
      std::size_t count = 0;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++count;
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
        const std::pair<int, int> next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : next) {
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
          if (seen[n] || !solid(nx, ny)) continue;
          seen[n] = 1;
          stack.emplace_back(nx, ny);
        }
      }
      if (count < MIN_PIXELS) {
        if (crumbs) ++*crumbs;
        continue;
      }
      // Both corners are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
      pieces.push_back(Piece{x0, y0, x1 - x0 + 1, y1 - y0 + 1, count});
    }
  }
  return pieces;
}

const RegionPieces::Piece* RegionPieces::smallest(const std::vector<Piece>& pieces) {
  const Piece* best = nullptr;
  for (const Piece& piece : pieces) {
    // Strict comparisons keep the earlier piece on a full tie; 4 x 9 beats 12 x 4 because both
    // have a short side of 4 and 9 is less than 12.
    if (!best || piece.shortSide() < best->shortSide() ||
        (piece.shortSide() == best->shortSide() &&
         std::max(piece.width, piece.height) < std::max(best->width, best->height))) {
      best = &piece;
    }
  }
  return best;
}

}  // namespace pimora
