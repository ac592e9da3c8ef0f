#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/Surface.h"
#include "utils/assets/RegionPieces.h"

namespace pimora {
namespace {

using platform::Rect;
using platform::Surface;

/// A mask drawn from rows of text: '#' opaque, '+' half-transparent (alpha 100), '.' empty.
Surface maskOf(const std::vector<std::string>& rows) {
  Surface mask(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const char c = rows[y][x];
      if (c == '#') mask.setPixel(x, y, 0xFF000000u);
      if (c == '+') mask.setPixel(x, y, 0x64000000u);
    }
  }
  return mask;
}

TEST(RegionPieces, FindsEachGroupOfTouchingPixelsWithItsBox) {
  // Two blocks apart, one joined to the first by a side, one only by a corner.
  Surface mask(40, 20);
  mask.fillRect(Rect{0, 0, 6, 6}, 0xFF000000u);
  mask.fillRect(Rect{6, 2, 4, 3}, 0xFF000000u);   // shares a side with the first: same piece
  mask.fillRect(Rect{10, 5, 6, 6}, 0xFF000000u);  // meets the second only at a corner
  mask.fillRect(Rect{20, 10, 12, 8}, 0xFF000000u);
  const auto pieces = RegionPieces::find(mask);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].x, 0);
  EXPECT_EQ(pieces[0].width, 10);
  EXPECT_EQ(pieces[0].height, 6);
  EXPECT_EQ(pieces[0].pixels, 36u + 12u);
  EXPECT_EQ(pieces[1].x, 10);
  EXPECT_EQ(pieces[1].y, 5);
  EXPECT_EQ(pieces[1].shortSide(), 6);
  EXPECT_EQ(pieces[2].width, 12);
  EXPECT_EQ(pieces[2].height, 8);
  EXPECT_EQ(pieces[2].shortSide(), 8);
}

TEST(RegionPieces, LeavesOutFaintPixelsAndCountsCrumbsApart) {
  const Surface mask = maskOf({
      "######..+++++++++",
      "######..+++++++++",
      "######..+++++++++",
      "######..+++++++++",
      "######...........",
      "######.......##..",
      ".............##..",
  });
  std::size_t crumbs = 99;
  const auto pieces = RegionPieces::find(mask, &crumbs);
  // The half-transparent block is not part of any piece; the 2 x 2 group is a crumb.
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].width, 6);
  EXPECT_EQ(pieces[0].height, 6);
  EXPECT_EQ(crumbs, 1u);
  EXPECT_TRUE(RegionPieces::find(Surface()).empty());
  EXPECT_TRUE(RegionPieces::find(Surface(8, 8), &crumbs).empty());
  EXPECT_EQ(crumbs, 0u);
}

TEST(RegionPieces, TheSmallestIsTheOneWithTheShortestSide) {
  using Piece = RegionPieces::Piece;
  struct Case {
    std::vector<Piece> pieces;
    int expected;  // index of the smallest, -1 for none
  } cases[] = {
      {{}, -1},
      {{{0, 0, 40, 40, 1600}}, 0},
      // A long thin strip is smaller than a square with more pixels.
      {{{0, 0, 40, 40, 1600}, {0, 0, 200, 12, 2400}}, 1},
      // On a tie of the short side, the one with the shorter long side.
      {{{0, 0, 30, 90, 2700}, {0, 0, 30, 31, 930}, {0, 0, 60, 30, 1800}}, 1},
  };
  for (const Case& c : cases) {
    const Piece* smallest = RegionPieces::smallest(c.pieces);
    if (c.expected < 0) {
      EXPECT_EQ(smallest, nullptr);
    } else {
      EXPECT_EQ(smallest, &c.pieces[static_cast<std::size_t>(c.expected)]);
    }
  }
}

}  // namespace
}  // namespace pimora
