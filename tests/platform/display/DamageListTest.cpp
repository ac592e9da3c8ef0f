/*
 * Checks the list that gathers changed pixel rectangles and keeps it short by merging as each one
 * is added. Rectangles are cut to the bounds when bounds are set, empty ones are dropped, and
 * close ones are joined. When the list is full, it falls back to one bounding box.
 * PixelRect::around(), which turns fractional rectangles into whole pixels, is tested here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/display/DamageList.h"
#include "support/AllocationCounter.h"

namespace pimora::platform {
namespace {

std::vector<PixelRect> rects(const DamageList& list) { return {list.begin(), list.end()}; }

TEST(DamageList, MergesAsItAdds) {
  struct Case {
    const char* what;
    std::vector<PixelRect> added;
    std::vector<PixelRect> expected;
  };
  // In the last case the first two stay apart, since their union of 48 pixels exceeds their 32.
  // The third joins the first into 8 x 4, and that result then joins the second: 48 is no more
  // than 32 + 16. So a join has to be compared with the remaining rectangles again.
  const Case cases[] = {
      {"empty rectangles are dropped", {{5, 5, 0, 10}, {5, 5, 10, -1}}, {}},
      {"one inside another is dropped", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
      {"one holding another replaces it", {{2, 2, 3, 3}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {"far apart they stay two", {{0, 0, 4, 4}, {20, 20, 4, 4}}, {{0, 0, 4, 4}, {20, 20, 4, 4}}},
      {"side by side they join (the union is no larger than both)",
       {{0, 0, 4, 4}, {4, 0, 4, 4}},
       {{0, 0, 8, 4}}},
      {"overlapping mostly they join", {{0, 0, 10, 10}, {1, 1, 10, 10}}, {{0, 0, 11, 11}}},
      {"a join that swallows a third takes it in",
       {{0, 0, 4, 4}, {8, 0, 4, 4}, {4, 0, 4, 4}},
       {{0, 0, 12, 4}}},
  };
  for (const Case& c : cases) {
    DamageList list;
    for (const PixelRect& r : c.added) list.add(r);
    EXPECT_EQ(rects(list), c.expected) << c.what;
  }
}

TEST(DamageList, ManyRectanglesCollapseIntoTheirBoundingBox) {
  DamageList list;
  // The gaps of 8 pixels keep these from joining, so each one takes a slot of its own.
  for (int i = 0; i < static_cast<int>(DamageList::kMaxRects); ++i) list.add({i * 10, 0, 2, 2});
  EXPECT_EQ(list.size(), DamageList::kMaxRects);
  EXPECT_EQ(list.pixelCount(), static_cast<std::int64_t>(DamageList::kMaxRects) * 4);
  list.add({0, 50, 2, 2});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (PixelRect{0, 0, 192, 52}));
}

TEST(DamageList, BoundsCutWhatIsAdded) {
  DamageList list;
  list.setBounds({0, 0, 100, 50});
  list.add({-10, -10, 20, 20});
  // This one lies wholly outside the bounds, so nothing of it is kept.
  list.add({200, 0, 10, 10});
  list.add({90, 40, 30, 30});
  EXPECT_EQ(rects(list), (std::vector<PixelRect>{{0, 0, 10, 10}, {90, 40, 10, 10}}));
  EXPECT_TRUE(list.intersects({5, 5, 1, 1}));
  // Spans x 10..90 and y 10..40, so it meets both rectangles only at a corner; right and bottom
  // edges are exclusive.
  EXPECT_FALSE(list.intersects({10, 10, 80, 30}));
  EXPECT_EQ(list.boundingBox(), (PixelRect{0, 0, 100, 50}));
}

TEST(DamageList, PixelRectAroundRoundsOutwards) {
  EXPECT_EQ(PixelRect::around(Rect{0.5, 1.5, 2, 2}), (PixelRect{0, 1, 3, 3}));
  // The left edge -1.2 goes down to -2 and the right edge 0 stays, which gives a width of 2.
  EXPECT_EQ(PixelRect::around(Rect{-1.2, 3, 1.2, 1}), (PixelRect{-2, 3, 2, 1}));
  EXPECT_TRUE(PixelRect::around(Rect{0, 0, 0, 5}).empty());
  EXPECT_TRUE(PixelRect::around(Rect{0, 0, std::nan(""), 5}).empty());
  // Huge values stay in range instead of overflowing.
  const PixelRect huge = PixelRect::around(Rect{-1e300, -1e300, 2e300, 2e300});
  EXPECT_FALSE(huge.empty());
  EXPECT_GT(huge.area(), 0);
}

TEST(DamageList, AddingNeverAllocates) {
  DamageList list;
  test::AllocationScope allocations;
  // 200 scattered rectangles are far more than kMaxRects.
  for (int i = 0; i < 200; ++i) list.add({(i * 37) % 500, (i * 53) % 300, 3 + i % 7, 4});
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace pimora::platform
