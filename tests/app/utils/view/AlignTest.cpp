/*
 * Checks the helpers that turn a design offset into a screen coordinate measured from an edge or
 * the centre. They take size and scale from `ScaleManager`, so each test sets that up before
 * calling them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "utils/managers/ScaleManager.h"
#include "utils/view/align/alignBottom.h"
#include "utils/view/align/alignLeft.h"
#include "utils/view/align/alignRight.h"
#include "utils/view/align/alignTop.h"
#include "utils/view/align/centerX.h"
#include "utils/view/align/centerY.h"

namespace pimora {
namespace {

// `ScaleManager` keeps its state statically. Resetting it on both sides stops one test's screen
// size or system name from reaching the next.
class AlignTest : public ::testing::Test {
 protected:
  AlignTest() { ScaleManager::resetForTests(); }
  ~AlignTest() override { ScaleManager::resetForTests(); }
};

struct AlignCase {
  const char* name;
  std::function<double(double)> fn;
  double offset;
  double expected;
};

TEST_F(AlignTest, OffsetsAreTruncatedThenScaledFromTheirEdge) {
  ScaleManager::setupScaleManager(750, 1334);  // factor 25/24
  // Truncation goes towards zero, both before and after scaling. For `alignLeft`, -180 x 25/24 =
  // -187.5 gives -187. For `alignRight`, 100 becomes 104.17, then 104, and is taken from 750.
  const AlignCase cases[] = {
      {"alignLeft", alignLeft, -180, -187},
      {"alignLeft", alignLeft, 10.9, 10},  // 10 x 25/24 = 10.41
      {"alignTop", alignTop, 48, 50},
      {"alignTop", alignTop, -0.9, 0},
      {"alignRight", alignRight, 100, 750 - 104},
      {"alignRight", alignRight, -24, 750 + 25},
      {"alignBottom", alignBottom, 100, 1334 - 104},
      {"alignBottom", alignBottom, 10.9, 1334 - 10},
      {"centerX", centerX, 0, 375},
      {"centerX", centerX, -180, 375 - 187},
      {"centerY", centerY, 24, 667 + 25},
      {"centerY", centerY, -10.9, 667 - 10},
  };
  for (const AlignCase& c : cases) {
    EXPECT_DOUBLE_EQ(c.fn(c.offset), c.expected) << c.name << "(" << c.offset << ")";
  }
}

TEST_F(AlignTest, DefaultOffsetIsTheEdgeOrCentre) {
  ScaleManager::setupScaleManager(721, 1281);
  EXPECT_DOUBLE_EQ(alignLeft(), 0);
  EXPECT_DOUBLE_EQ(alignTop(), 0);
  EXPECT_DOUBLE_EQ(alignRight(), 721);
  EXPECT_DOUBLE_EQ(alignBottom(), 1281);
  EXPECT_DOUBLE_EQ(centerX(), 360.5);  // real results, not truncated
  EXPECT_DOUBLE_EQ(centerY(), 640.5);
}

TEST_F(AlignTest, IpadScalesOffsetsByTwoThirds) {
  ScaleManager::setOsDescription("iPadOS");
  // 1080 / 720 = 1.5, and two thirds of that is 1, so offsets pass unchanged: 1080 - 300 = 780 and
  // 1440 / 2 - 300 = 420.
  ScaleManager::setupScaleManager(1080, 1440);  // factor 1
  EXPECT_DOUBLE_EQ(alignLeft(300), 300);
  EXPECT_DOUBLE_EQ(alignRight(300), 780);
  EXPECT_DOUBLE_EQ(centerY(-300), 420);
}

}  // namespace
}  // namespace pimora
