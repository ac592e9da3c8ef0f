/*
 * Checks a spray particle, which paints a scatter of dots and lands on its first update. Writing
 * the colour is what redraws the dots, from the current colour list and count factor, and fills
 * the buffered copy; the written value itself is ignored. An update then shifts the particle by a
 * random whole-pixel jitter and reports the landing point through the completion callback. Because
 * the dots and jitter are random, the tests check colours, bounds and frequencies, not exact
 * pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/screens/boardScreen/emiters/particles/ParticleTestSupport.h"
#include "support/AllocationCounter.h"
#include "platform/raster/SurfaceOps.h"
#include "screens/boardScreen/emiters/particles/ParticleSpray.h"

namespace pimora::testing {
namespace {

using ParticleSprayTest = ParticleTest;

/// True when every well-covered pixel has the colour (edges blend only in alpha; faint edge
/// pixels lose colour precision when read back unpremultiplied).
bool onlyColour(const platform::Surface& s, std::uint32_t rgb) {
  // A surface without covered pixels also passes, so a caller that needs dots to exist has to
  // check that separately, as the construction test does with countSetPixels().
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.getPixel(x, y);
      if ((p >> 24) < 96) continue;
      for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>((p >> shift) & 0xFF);
        const int want = static_cast<int>((rgb >> shift) & 0xFF);
        // A difference of up to 3 per channel is allowed for the rounding that unpremultiplying
        // brings.
        if (std::abs(got - want) > 3) return false;
      }
    }
  }
  return true;
}

TEST_F(ParticleSprayTest, ConstructedWithUnturnedDotsFromItsList) {
  useScale(1);
  ParticleSpray spray(context(), 126, {0x00FF00});
  EXPECT_EQ(spray.bodyBitmap()->rotation(), 0);
  EXPECT_EQ(spray.bitmapData().width(), 126);
  EXPECT_GT(platform::countSetPixels(spray.bitmapData()), 0u);
  EXPECT_TRUE(onlyColour(spray.bitmapData(), 0x00FF00));
  // There is no buffered copy until a colour has been written, so code that reads it must call
  // setColor() first.
  EXPECT_EQ(spray.bufferedBitmapData(), nullptr);
}

TEST_F(ParticleSprayTest, OneEntryListGivesDotsAllOfThatColourAndAPlainCopyBuffered) {
  useScale(1.5);
  ParticleSpray spray(context(), 126, {0xFB72A9});
  spray.setColor(0x123456);  // the argument is not used: dots come from the list
  EXPECT_TRUE(onlyColour(spray.bitmapData(), 0xFB72A9));
  ASSERT_NE(spray.bufferedBitmapData(), nullptr);
  EXPECT_TRUE(samePixels(*spray.bufferedBitmapData(), spray.bitmapData()));
  // The offset is minus half the scaled size: 126 * 1.5 = 189, and 189 / 2 = 94.5.
  EXPECT_EQ(spray.bufferedOffsetVector(), (platform::Point{-94.5, -94.5}));
}

TEST_F(ParticleSprayTest, DotCountIsTheWholePartOfTwentyTimesTheFactor) {
  useScale(1);
  struct Case {
    double factor;
    bool anyDot;
  };
  // The cases sit on both sides of the first dot: 20 * 0.04 = 0.8 is cut to 0 dots, while 20 *
  // 0.05 = 1 gives one.
  for (const Case& c : {Case{0, false}, Case{0.04, false}, Case{0.05, true}}) {
    SCOPED_TRACE(c.factor);
    ParticleSpray spray(context(), 126, {0xFFFFFF});
    spray.setNumberParticlesGeneratedByOnceClick(c.factor);
    spray.setColor(0);
    const std::size_t covered = platform::countSetPixels(spray.bitmapData());
    if (c.anyDot) {
      // One 6-pixel stamp, turned: at most its 8 x 8 bounding box.
      EXPECT_GT(covered, 0u);
      EXPECT_LE(covered, 64u);
    } else {
      EXPECT_EQ(covered, 0u);
    }
  }
}

TEST_F(ParticleSprayTest, ListAndFactorChangesWaitForTheNextColourWrite) {
  useScale(1);
  ParticleSpray spray(context(), 126, {0x0000FF});
  spray.setColor(0);
  // Deep copies are needed here, since the spray redraws its own surfaces later and a reference
  // would then be compared with itself.
  const platform::Surface before = spray.bitmapData().clone();
  const platform::Surface bufferedBefore = spray.bufferedBitmapData()->clone();

  spray.setColorsArray({0xFF0000});
  spray.setNumberParticlesGeneratedByOnceClick(2.4);
  EXPECT_TRUE(samePixels(spray.bitmapData(), before));
  EXPECT_TRUE(samePixels(*spray.bufferedBitmapData(), bufferedBefore));

  spray.setColor(0);
  EXPECT_TRUE(onlyColour(spray.bitmapData(), 0xFF0000));
  EXPECT_FALSE(samePixels(spray.bitmapData(), before));
}

TEST_F(ParticleSprayTest, DotsDrawFromEveryEntryOfTheList) {
  useScale(1);
  const ColorsArray list = {0xFF0000, 0x00FF00, 0x0000FF};
  ParticleSpray spray(context(), 200, list);
  // A factor of 2.4 gives 20 * 2.4 = 48 dots, enough for three colours to turn up.
  spray.setNumberParticlesGeneratedByOnceClick(2.4);
  spray.setColor(0);
  bool seen[3] = {false, false, false};
  const platform::Surface& body = spray.bitmapData();
  for (int y = 0; y < body.height(); ++y) {
    for (int x = 0; x < body.width(); ++x) {
      const std::uint32_t p = body.getPixel(x, y);
      // Only fully opaque pixels are compared, because the match below is exact and blended edges
      // would not hold a list colour reliably.
      if ((p >> 24) != 0xFF) continue;
      for (int i = 0; i < 3; ++i) seen[i] = seen[i] || (p & 0xFFFFFF) == list[i];
    }
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(ParticleSprayTest, LandsOnItsFirstUpdateWithinTheJitter) {
  for (double k : {0.75, 1.0, 1.5}) {
    SCOPED_TRACE(k);
    useScale(k);
    auto spray = std::make_shared<ParticleSpray>(context(), 126, ColorsArray{0xFFFFFF});
    spray->setColor(0);
    board().addChild(spray);
    int landings = 0;
    platform::Point landing;
    spray->setCompleteCallBack([&](ParticleAnimAbstract*, platform::Point p) {
      ++landings;
      landing = p;
    });
    // The bound is cut to whole pixels like the jitter: 6.75 becomes 6 at k = 0.75, and 13.5
    // becomes 13 at k = 1.5.
    const int bound = static_cast<int>(9 * k);
    for (int flight = 1; flight <= 40; ++flight) {
      // The last update moved the particle, so it is put back before each flight; otherwise the
      // jitters would add up and leave the bound.
      spray->setPosition(300, 400);
      spray->start();
      pimora::test::AllocationScope scope;
      spray->update();
      EXPECT_EQ(scope.count(), 0u);
      EXPECT_EQ(landings, flight);
      const double dx = spray->x() - 300, dy = spray->y() - 400;
      EXPECT_EQ(dx, std::trunc(dx));
      EXPECT_EQ(dy, std::trunc(dy));
      EXPECT_LE(std::abs(dx), bound);
      EXPECT_LE(std::abs(dy), bound);
      EXPECT_EQ(landing.x, spray->x() + spray->bufferedOffsetVector().x);
      EXPECT_EQ(landing.y, spray->y() + spray->bufferedOffsetVector().y);
    }
  }
}

TEST_F(ParticleSprayTest, JitterIsTruncatedTowardZeroSoZeroComesUpTwiceAsOften) {
  // At k = 1 each step is trunc(20r - 10): -9 to 9, with 0 taking both (-1, 0] and [0, 1).
  // Rounding or flooring instead would reach -10 or 10, or give 0 the same share as the rest.
  useScale(1);
  auto spray = std::make_shared<ParticleSpray>(context(), 20, ColorsArray{0xFFFFFF});
  spray->setColor(0);
  board().addChild(spray);
  std::map<int, int> steps;
  const int flights = 20000;
  for (int flight = 0; flight < flights; ++flight) {
    // Starting from 0 makes the position after the update equal to the jitter step itself.
    spray->setPosition(0, 0);
    spray->update();
    ++steps[static_cast<int>(spray->x())];
    ++steps[static_cast<int>(spray->y())];
  }
  // There are 2 * 20000 = 40000 samples over a range 20 wide, so a non-zero step is expected 2000
  // times and zero 4000 times. The tolerance of 300 is several standard deviations for both, which
  // keeps random failures rare.
  const double share = 2.0 * flights / 20;  // expected count of each non-zero step
  EXPECT_EQ(steps.begin()->first, -9);
  EXPECT_EQ(steps.rbegin()->first, 9);
  // The 19 keys from -9 to 9 show that no step in between is missing.
  EXPECT_EQ(steps.size(), 19u);
  for (const auto& [step, count] : steps) {
    EXPECT_NEAR(count, step == 0 ? 2 * share : share, share * 0.15) << "step " << step;
  }
}

TEST_F(ParticleSprayTest, ACallbackChangedWhileItRunsKeepsTheChange) {
  useScale(1);
  ParticleSpray spray(context(), 20, {0xFFFFFF});
  spray.setColor(0);
  int first = 0, second = 0;
  spray.setCompleteCallBack([&](ParticleAnimAbstract* p, platform::Point) {
    ++first;
    p->setCompleteCallBack([&](ParticleAnimAbstract* q, platform::Point) {
      ++second;
      q->setCompleteCallBack(nullptr);
    });
  });
  // The first update runs the outer callback, which installs the inner one; the second runs that,
  // which clears itself. The last two land with no callback set, so both counts stay at 1.
  for (int i = 0; i < 4; ++i) spray.update();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ParticleSprayTest, AnEmptyListDrawsNoDotsInsteadOfReadingOutOfRange) {
  useScale(1);
  ParticleSpray spray(context(), 50, {});
  spray.setColor(0);
  // The surface keeps its size and stays blank, so an empty list is valid input, not an error.
  EXPECT_EQ(platform::countSetPixels(spray.bitmapData()), 0u);
  EXPECT_EQ(spray.bitmapData().width(), 50);
}

}  // namespace
}  // namespace pimora::testing
