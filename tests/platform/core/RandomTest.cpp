/*
 * Checks that Random gives a repeatable sequence for a seed and keeps its results in range. Fixed
 * seeds make the statistical checks give the same outcome on each run, so their bounds cannot fail
 * by chance.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace pimora::platform {
namespace {

std::vector<double> draws(Random& r, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(r.next());
  return out;
}

TEST(RandomTest, SameSeedSameSequenceAndReseedingRestarts) {
  Random a(42), b(42), c(43);
  const std::vector<double> first = draws(a, 100);
  EXPECT_EQ(first, draws(b, 100));
  EXPECT_NE(first, draws(c, 100));
  a.seed(42);
  EXPECT_EQ(first, draws(a, 100));
}

TEST(RandomTest, SequenceIsTheStandardEngineOnEveryLibrary) {
  // The standard fixes the 10000th output of mt19937_64 seeded with 5489.
  Random r(5489);
  for (int i = 0; i < 9999; ++i) r.next();
  // The shift keeps the upper 53 of 64 bits, as many as a double holds exactly, and the scaling by
  // 2^-53 puts the result below 1.
  EXPECT_EQ(r.next(), static_cast<double>(9981545732273789042ull >> 11) * 0x1.0p-53);
}

TEST(RandomTest, NextStaysInTheHalfOpenUnitInterval) {
  Random r(7);
  double low = 1, high = 0, sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const double u = r.next();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    low = std::min(low, u);
    high = std::max(high, u);
    sum += u;
  }
  EXPECT_LT(low, 0.001);
  EXPECT_GT(high, 0.999);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(RandomTest, NextIntCoversZeroToNMinusOneAndIsZeroForNoRange) {
  Random r(3);
  for (int n : {1, 2, 7, 360}) {
    std::set<int> seen;
    // The draw count grows with n so that each value is very likely to turn up: for n = 360 it is
    // 7300 draws, about 20 per value.
    for (int i = 0; i < 20 * n + 100; ++i) {
      const int v = r.nextInt(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(n)) << n;
  }
  EXPECT_EQ(r.nextInt(0), 0);
  EXPECT_EQ(r.nextInt(-4), 0);
}

}  // namespace
}  // namespace pimora::platform
