/*
 * Checks that a damage list, whose rectangles may overlap, is split into pieces that do not.
 * Rectangles go into a DamageList first, assign() builds the pieces from it, and coverage() counts
 * how many pieces hold each pixel. A count of 2 would mean overlapping pieces, and 0 on a damaged
 * pixel a gap.
 */
#include "platform/display/DisjointRects.h"

#include <gtest/gtest.h>

#include <vector>

namespace pimora::platform {
namespace {

/// How many of the pieces hold each pixel of a 64 x 64 area.
std::vector<int> coverage(const DisjointRects& pieces) {
  // The index is not range checked, so the pieces must lie inside the 64 x 64 area; the cases
  // reach no further than 42.
  std::vector<int> count(64 * 64, 0);
  for (const PixelRect& r : pieces) {
    for (int y = r.y; y < r.bottom(); ++y) {
      for (int x = r.x; x < r.right(); ++x) ++count[y * 64 + x];
    }
  }
  return count;
}

TEST(DisjointRectsTest, PiecesCoverTheDamageOnceEach) {
  struct Case {
    const char* name;
    std::vector<PixelRect> rects;
  };
  const Case cases[] = {
      {"one", {{2, 3, 10, 5}}},
      {"apart", {{0, 0, 4, 4}, {10, 10, 4, 4}}},
      {"crossing", {{10, 0, 4, 40}, {0, 10, 40, 4}}},
      {"hole punched in the middle", {{0, 0, 30, 30}, {10, 10, 5, 5}, {12, 12, 30, 2}}},
      {"staircase", {{0, 0, 20, 20}, {5, 5, 20, 20}, {10, 10, 20, 20}, {15, 15, 20, 20}}},
  };
  for (const Case& c : cases) {
    DamageList damage;
    for (const PixelRect& r : c.rects) damage.add(r);
    DisjointRects pieces;
    pieces.assign(damage);
    const std::vector<int> count = coverage(pieces);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        bool damaged = false;
        // The expected area comes from the damage list, not from c.rects, because merging can
        // cover extra pixels. The staircase, for one, joins step by step into a single 35 x 35
        // square.
        for (const PixelRect& r : damage) damaged = damaged || r.contains({x, y, 1, 1});
        ASSERT_EQ(count[y * 64 + x], damaged ? 1 : 0) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(DisjointRectsTest, AssigningAgainForgetsTheLastDamage) {
  DamageList first;
  first.add({0, 0, 30, 30});
  DamageList second;
  second.add({40, 40, 5, 5});
  DisjointRects pieces;
  pieces.assign(first);
  pieces.assign(second);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(*pieces.begin(), (PixelRect{40, 40, 5, 5}));
}

}  // namespace
}  // namespace pimora::platform
