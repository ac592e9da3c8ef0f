/*
 * Checks how the pieces of a page are put into colour groups, on hand-written graphs and on one
 * drawn page. The graph cases turn an edge list into neighbour sets, hand these with the piece
 * areas to the grouping, and judge the result by its properties instead of by one fixed colouring.
 * The palette is checked on its own. The last test draws boxes, finds the pieces and asks which
 * are neighbours, so it covers the step that makes such sets from a label map.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/utils/import/ImportTestSupport.h"
#include "utils/import/ColourGrouping.h"
#include "utils/import/PieceAdjacency.h"
#include "utils/import/PieceFinder.h"

namespace pimora {
namespace {

// Pieces are numbered from 1, so the vector has one entry more than there are pieces. Each edge is
// entered at both ends to keep the relation symmetric: {1, 2} puts 2 into n[1] and 1 into n[2].
std::vector<std::set<int>> graph(int count, const std::vector<std::pair<int, int>>& edges) {
  std::vector<std::set<int>> n(static_cast<std::size_t>(count) + 1);
  for (auto [a, b] : edges) {
    n[a].insert(b);
    n[b].insert(a);
  }
  return n;
}

struct GroupCase {
  const char* what;
  std::vector<std::int64_t> areas;  // index 0 unused
  std::vector<std::pair<int, int>> edges;
  int maxGroups;
  // In these cases it equals the smaller of the piece count and maxGroups: a path of four could do
  // with two colours, yet gets four.
  int groups;
  // False stands for exactly one clash: five pieces that all touch, spread over four groups, leave
  // one pair in the same group.
  bool neighboursDiffer;
};

TEST(ColourGrouping, NeighboursGetDifferentColoursWithinTheLimit) {
  const std::vector<GroupCase> cases = {
      {"one piece", {0, 50}, {}, 10, 1, true},
      {"a path of four", {0, 40, 30, 20, 10}, {{1, 2}, {2, 3}, {3, 4}}, 10, 4, true},
      {"a wheel: hub and six spokes in a ring",
       {0, 100, 10, 10, 10, 10, 10, 10},
       {{1, 2},
        {1, 3},
        {1, 4},
        {1, 5},
        {1, 6},
        {1, 7},
        {2, 3},
        {3, 4},
        {4, 5},
        {5, 6},
        {6, 7},
        {7, 2}},
       3,
       3,
       true},
      {"twenty pieces in a row share ten colours", std::vector<std::int64_t>(21, 5),
       [] {
         std::vector<std::pair<int, int>> e;
         for (int i = 1; i < 20; ++i) e.push_back({i, i + 1});
         return e;
       }(),
       10, 10, true},
      {"five all touching with four colours cannot all differ",
       {0, 50, 40, 30, 20, 10},
       {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}},
       4,
       4,
       false},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto neighbours = graph(static_cast<int>(c.areas.size()) - 1, c.edges);
    int groups = 0;
    const std::vector<int> group = ColourGrouping::assign(c.areas, neighbours, c.maxGroups, groups);
    EXPECT_EQ(groups, c.groups);
    std::set<int> used;
    for (std::size_t p = 1; p < c.areas.size(); ++p) {
      ASSERT_GE(group[p], 0);
      ASSERT_LT(group[p], groups);
      used.insert(group[p]);
    }
    EXPECT_EQ(static_cast<int>(used.size()), groups) << "no empty group";
    int clashes = 0;
    for (auto [a, b] : c.edges) clashes += group[a] == group[b];
    // When they cannot all differ, as few clash as can be.
    EXPECT_EQ(clashes, c.neighboursDiffer ? 0 : 1);
    // The largest piece is colour 1.
    const auto largest = std::max_element(c.areas.begin() + 1, c.areas.end()) - c.areas.begin();
    // The search skips the unused entry 0, but the distance is taken from begin(), so it is the
    // piece number itself. On equal areas max_element gives the first, so piece 1 leads the row of
    // twenty.
    EXPECT_EQ(group[largest], 0);
  }
}

TEST(ColourGrouping, ThePaletteHoldsEnoughClearColours) {
  const auto& palette = ColourGrouping::palette();
  ASSERT_GE(static_cast<int>(palette.size()), ColourGrouping::MAX_GROUPS);
  for (const std::uint32_t c : palette) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    EXPECT_GT(hi, 150) << std::hex << c << " is too dark to sparkle";
    EXPECT_GT(hi - lo, 60) << std::hex << c << " is too grey";
  }
  // A set drops duplicates, so equal sizes mean that no colour is listed twice.
  EXPECT_EQ(std::set<std::uint32_t>(palette.begin(), palette.end()).size(), palette.size());
}

TEST(PieceAdjacency, PiecesAcrossALineAreNeighboursAndFarOnesAreNot) {
  // Three boxes side by side sharing walls, and one box far off to the right.
  const auto page = testing::drawPage(600, 200, [](cairo_t* cr) {
    testing::box(cr, 20, 40, 300, 120);
    testing::line(cr, 120, 40, 120, 160);
    testing::line(cr, 220, 40, 220, 160);
    testing::box(cr, 460, 40, 120, 120);
  });
  const PieceFinder::Result found = PieceFinder::find(page);
  ASSERT_EQ(found.count, 4);
  const auto at = [&](int x, int y) { return found.pieces.at(x, y); };
  const int a = at(70, 100), b = at(170, 100), c = at(270, 100), far = at(520, 100);
  // The distance has to bridge the 4 px walls, but not the 100 px middle box or the 140 px of
  // paper before the far one.
  const auto n =
      PieceAdjacency::find(found.pieces, found.count, 4 * PieceFinder::gapRadius(600, {}));
  EXPECT_TRUE(n[a].count(b));
  EXPECT_TRUE(n[b].count(c));
  EXPECT_FALSE(n[a].count(c));
  EXPECT_TRUE(n[far].empty());
}

}  // namespace
}  // namespace pimora
