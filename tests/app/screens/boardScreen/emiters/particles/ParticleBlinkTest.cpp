/*
 * Checks the star particle, which shows artwork at its unscaled size and ignores the colour it is
 * given. Its updates turn the whole object while the body inside stays unturned, and it finishes
 * when scheduler time passes rather than by reaching a line. If the artwork cannot be found, it
 * keeps a clear body of the same size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/emiters/particles/ParticleTestSupport.h"
#include "platform/raster/SurfaceOps.h"
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"

namespace pimora::testing {
namespace {

using ParticleBlinkTest = ParticleTest;

TEST_F(ParticleBlinkTest, StarFillsASquareOfTheUnscaledSizeCentredAndUnturned) {
  useScale(1.5);
  ParticleBlink blink(context(), 45);
  EXPECT_TRUE(blink.isItStar());
  // Stays at 45 although k is 1.5; a scaled side would be 67. Half of 45 gives the offset of
  // -22.5.
  ASSERT_EQ(blink.bitmapData().width(), 45);
  ASSERT_EQ(blink.bitmapData().height(), 45);
  EXPECT_EQ(blink.bodyBitmap()->rotation(), 0);
  EXPECT_EQ(blink.bodyBitmap()->x(), -22.5);
  EXPECT_EQ(blink.bodyBitmap()->y(), -22.5);
  // The star's white heart is drawn; its corners stay clear.
  EXPECT_EQ(blink.bitmapData().getPixel(22, 22) >> 24, 0xFFu);
  EXPECT_EQ(blink.bitmapData().getPixel(0, 0) >> 24, 0u);
}

TEST_F(ParticleBlinkTest, ColourDoesNotChangeTheStar) {
  useScale(1);
  ParticleBlink blink(context(), 30);
  const platform::Surface before = blink.bitmapData().clone();
  blink.setColor(0xFF0000);
  EXPECT_TRUE(samePixels(blink.bitmapData(), before));
  EXPECT_EQ(blink.bufferedBitmapData(), nullptr);
  // The colour is stored and can be read back, but no buffered image is made for it; the offset is
  // simply half the side of 30.
  EXPECT_EQ(blink.color(), 0xFF0000u);
  EXPECT_EQ(blink.bufferedOffsetVector(), (platform::Point{-15, -15}));
}

TEST_F(ParticleBlinkTest, SpinsAsAWholeWithoutFadingAndDiesWithTheFireworkTimer) {
  useScale(1);
  auto blink = std::make_shared<ParticleBlink>(context(), 30);
  blink->setColor(0);
  board().addChild(blink);
  int completions = 0;
  blink->setCompleteCallBack([&](ParticleAnimAbstract*, platform::Point) { ++completions; });
  blink->start();
  // These updates do not move the scheduler's clock, so the particle cannot expire while its
  // rotation is being checked.
  for (int frame = 1; frame <= 100; ++frame) {
    blink->update();
    EXPECT_NEAR(blink->rotation(), frame * blink->speedRotation(), 1e-9);
  }
  EXPECT_EQ(blink->alpha(), 1);
  EXPECT_EQ(blink->bodyBitmap()->rotation(), 0);
  // Only now does time pass, and the particle completes exactly once within these 3000 ms.
  scheduler().advanceTime(3000);
  EXPECT_EQ(completions, 1);
}

TEST_F(ParticleBlinkTest, MissingStarArtLeavesAClearSquare) {
  // An empty folder as the asset root, so the star's artwork is not found there.
  TempDir assets;
  makeContext(720, 1280, assets.path());
  ParticleBlink blink(context(), 30);
  EXPECT_EQ(blink.bitmapData().width(), 30);
  EXPECT_EQ(platform::countSetPixels(blink.bitmapData()), 0u);
}

}  // namespace
}  // namespace pimora::testing
