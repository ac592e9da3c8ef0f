/*
 * Checks the base particle: its body is drawn by setColor, not by the constructor, and setColor
 * also makes the buffered image and its offset. The body's side is fixed at construction, and
 * dispose drops the images for good, so later colouring has no effect. The scale is chosen with
 * useScale before a particle is built from the context.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/emiters/particles/ParticleTestSupport.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimAbstract.h"

namespace pimora::testing {
namespace {

using ParticleAnimAbstractTest = ParticleTest;

TEST_F(ParticleAnimAbstractTest, DrawsNothingUntilColouredThenAnOpaqueSquare) {
  useScale(1);
  ParticleAnimAbstract particle(context(), 7);
  EXPECT_TRUE(particle.bitmapData().empty());
  EXPECT_EQ(particle.bufferedBitmapData(), nullptr);
  EXPECT_FALSE(particle.color().has_value());

  particle.setColor(0x12AB34);
  ASSERT_EQ(particle.bitmapData().width(), 7);
  ASSERT_EQ(particle.bitmapData().height(), 7);
  EXPECT_EQ(particle.bitmapData().getPixel(3, 3), 0xFF12AB34u);
  EXPECT_EQ(particle.color(), 0x12AB34u);
  // Unturned: the body is centred on the position (half-pixel corner for an odd side).
  EXPECT_EQ(particle.bufferedOffsetVector(), (platform::Point{-3.5, -3.5}));
  ASSERT_NE(particle.bufferedBitmapData(), nullptr);
  EXPECT_TRUE(samePixels(*particle.bufferedBitmapData(), particle.bitmapData()));
}

TEST_F(ParticleAnimAbstractTest, ColourWithAnAlphaByteStillGivesAnOpaqueBody) {
  useScale(1);
  ParticleAnimAbstract particle(context(), 4);
  // The leading 0x7F is replaced by 0xFF, so the body is opaque whatever alpha the colour carries.
  particle.setColor(0x7F336699);
  EXPECT_EQ(particle.bitmapData().getPixel(0, 0), 0xFF336699u);
}

TEST_F(ParticleAnimAbstractTest, DisposeReleasesBothImagesAndTheCallback) {
  useScale(1);
  ParticleAnimAbstract particle(context(), 5);
  int calls = 0;
  particle.setCompleteCallBack([&](ParticleAnimAbstract*, platform::Point) { ++calls; });
  particle.setColor(0xFF0000);
  particle.dispose();
  EXPECT_TRUE(particle.disposed());
  EXPECT_TRUE(particle.bitmapData().empty());
  EXPECT_EQ(particle.bufferedBitmapData(), nullptr);
  particle.dispose();  // a second dispose does nothing
  // Colouring after dispose must not bring the body back. The callback count stays at zero because
  // dispose lets go of the callback without calling it.
  particle.setColor(0x00FF00);
  EXPECT_TRUE(particle.bitmapData().empty());
  EXPECT_EQ(calls, 0);
}

TEST_F(ParticleAnimAbstractTest, SizeWritesOnlyStoreTheBaseSize) {
  useScale(1);
  ParticleAnimAbstract particle(context(), 10.8);
  EXPECT_EQ(particle.size(), 10u);
  // 33.3 is stored as 33, but the body drawn by the next setColor is still 10 pixels wide, the
  // size truncated at construction.
  particle.setSize(33.3);
  EXPECT_EQ(particle.size(), 33u);
  particle.setColor(0xFFFFFF);
  EXPECT_EQ(particle.bitmapData().width(), 10);
}

}  // namespace
}  // namespace pimora::testing
