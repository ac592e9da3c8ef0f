/*
 * Checks that a ring's frame number decides how much of its arc is drawn, and that a piece with
 * frames on its root can be switched directly. Pieces come from ArtLibrary; the ring is looked up
 * by name, set to a frame, and the whole piece is then drawn so that real pixels can be read. The
 * plain RingClip pointers only borrow from the piece, which has to stay alive while they are used.
 */
#include <gtest/gtest.h>

#include "platform/art/ArtLibrary.h"
#include "platform/art/RingClip.h"
#include "platform/display/Renderer.h"

namespace pimora::platform {
namespace {

/// The red arc drawn at a point of a 100 x 100 render of the ring piece at frame `frame`.
bool arcAt(Clip& piece, Clip& ring, int frame, int x, int y) {
  // The frame has to be set before drawing, and the ring stays on it after the call.
  ring.gotoAndStop(frame);
  Surface target(100, 100);
  Renderer renderer;
  renderer.renderNode(piece, target, Matrix{});
  const std::uint32_t p = target.getPixel(x, y);
  // Limits rather than exact values leave room for softened edges; the low blue limit keeps white
  // from passing as red.
  return (p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60;
}

TEST(RingClip, FramesShowTheRingFilledClockwiseFromTheTop) {
  // Frame 1 is empty, although 1 / 100 would give 0.01. Frame 50 gives exactly 0.5, which rules
  // out (50 - 1) / 99.
  EXPECT_DOUBLE_EQ(RingClip::fractionOf(1, 100), 0);
  EXPECT_DOUBLE_EQ(RingClip::fractionOf(50, 100), 0.5);
  EXPECT_DOUBLE_EQ(RingClip::fractionOf(100, 100), 1);
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  const ClipPtr piece = library.create("ring");
  ASSERT_TRUE(piece);
  auto* ring = dynamic_cast<RingClip*>(piece->getChildByName("ringFilling").get());
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->totalFrames(), 100);
  EXPECT_EQ(ring->currentFrame(), 1);
  EXPECT_EQ(ring->getChildByName("bkgn"), ring->arc());
  // The right (a quarter on) and the left (three quarters on) of the ring, radius 40.
  EXPECT_FALSE(arcAt(*piece, *ring, 1, 90, 50));
  // Clockwise from the top, the right side is reached at 25 of 100 and the left at 75. Frame 30 is
  // past the first only, frame 80 past both.
  EXPECT_TRUE(arcAt(*piece, *ring, 30, 90, 50));
  EXPECT_FALSE(arcAt(*piece, *ring, 30, 10, 50));
  EXPECT_TRUE(arcAt(*piece, *ring, 80, 10, 50));
  EXPECT_TRUE(arcAt(*piece, *ring, 100, 50, 90));
  // gotoAndStop clamps: 0 stands for the empty first frame.
  ring->gotoAndStop(0);
  EXPECT_EQ(ring->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(ring->arc()->fraction(), 0);
}

TEST(RingClip, TheArcTakesATintOnItsBkgn) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  const ClipPtr piece = library.create("ring");
  auto* ring = dynamic_cast<RingClip*>(piece->getChildByName("ringFilling").get());
  ASSERT_NE(ring, nullptr);
  // Set before the frame changes, so the tint also has to survive gotoAndStop().
  ring->getChildByName("bkgn")->setTint(Tint{0x00FF00, 1});
  ring->gotoAndStop(100);
  Surface target(100, 100);
  Renderer renderer;
  renderer.renderNode(*piece, target, Matrix{});
  const std::uint32_t p = target.getPixel(90, 50);
  EXPECT_GT((p >> 8) & 0xFF, 200u);
  EXPECT_LT((p >> 16) & 0xFF, 60u);
}

TEST(ArtLoader, ARootWithFramesIsTheFramedClip) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  const ClipPtr piece = library.create("framedRoot");
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->totalFrames(), 2);
  EXPECT_EQ(piece->currentLabel(), "on");
  EXPECT_TRUE(piece->gotoAndStop("off"));
  EXPECT_EQ(piece->currentFrame(), 2);
  // The width is read on the second frame, after the switch.
  EXPECT_NEAR(piece->width(), 40, 0.5);
}

}  // namespace
}  // namespace pimora::platform
