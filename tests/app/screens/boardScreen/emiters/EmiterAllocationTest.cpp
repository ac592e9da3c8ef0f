// Once the pools exist, emitting, advancing and landing allocate nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/screens/boardScreen/emiters/EmiterTestSupport.h"
#include "support/AllocationCounter.h"
#include "screens/boardScreen/emiters/BlinkEmiter.h"
#include "screens/boardScreen/emiters/FireworksEmiter.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"
#include "screens/boardScreen/emiters/SprayEmiter.h"

namespace pimora {
namespace {

using testing::EmiterTest;

class EmiterAllocationTest : public EmiterTest {
 protected:
  /// Paints for `frameCount` frames: one request per frame, the finger moving, then a frame.
  template <typename Emitter>
  void paint(Emitter& emitter, int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
      emitter.setPosition(200 + (i % 50), 300 + (i % 70));
      emitter.addParticlesOnBoard(false);
      frames(1);
    }
  }

  /// Allocations made by `frameCount` painting frames after one warm-up stroke.
  template <typename Emitter>
  std::uint64_t allocationsWhilePainting(Emitter& emitter, int frameCount) {
    paint(emitter, 120);
    const pimora::test::AllocationScope scope;
    paint(emitter, frameCount);
    return scope.count();
  }

  std::uint64_t landed = 0;
};

TEST_F(EmiterAllocationTest, FallingParticles) {
  for (double perRequest : {18.0, 30.0}) {
    makeBoard();
    auto emitter = std::make_shared<ParticlesEmiter>();
    emitter->setNumberParticlesGeneratedByOnceClick(perRequest);
    emitter->setDeadParticleCallback(
        [this](const platform::Surface&, platform::Point) { ++landed; });
    place(emitter);
    emitter->generateParticles(distinctColors(21), 6, 150);
    EXPECT_EQ(allocationsWhilePainting(*emitter, 600), 0u) << perRequest << " per request";
    EXPECT_GT(landed, 600u * 18);
  }
}

// The board keeps room for every particle that can fly at once, so even the first stroke,
// while the board's child list fills up, allocates nothing.
TEST_F(EmiterAllocationTest, TheFirstStrokeAllocatesNothingEither) {
  makeBoard();
  auto particles = std::make_shared<ParticlesEmiter>();
  particles->setNumberParticlesGeneratedByOnceClick(30);
  auto sprays = std::make_shared<SprayEmiter>();
  sprays->setNumberParticlesGeneratedByOnceClick(2.4);
  place(particles);
  place(sprays);
  particles->generateParticles(distinctColors(21), 6, 150);
  sprays->generateParticles(distinctColors(21), 126);
  const pimora::test::AllocationScope scope;
  paint(*particles, 60);
  paint(*sprays, 60);
  EXPECT_EQ(scope.count(), 0u);
}

TEST_F(EmiterAllocationTest, Sprays) {
  makeBoard();
  auto emitter = std::make_shared<SprayEmiter>();
  emitter->setNumberParticlesGeneratedByOnceClick(2.4);
  emitter->setDeadParticleCallback([this](const platform::Surface&, platform::Point) { ++landed; });
  place(emitter);
  emitter->generateParticles(distinctColors(21), 126);
  EXPECT_EQ(allocationsWhilePainting(*emitter, 600), 0u);
  EXPECT_GT(landed, 600u);
}

TEST_F(EmiterAllocationTest, BlinkCarriers) {
  makeBoard();
  auto emitter = std::make_shared<BlinkEmiter>();
  emitter->setNumberParticlesGeneratedByOnceClick(15);
  emitter->setDeadParticleCallback([this](platform::Point) { ++landed; });
  place(emitter);
  emitter->generateParticles();
  EXPECT_EQ(allocationsWhilePainting(*emitter, 600), 0u);
  EXPECT_GE(landed, 40u);
}

TEST_F(EmiterAllocationTest, FireworkBursts) {
  makeBoard();
  auto emitter = std::make_shared<FireworksEmiter>();
  emitter->setNumberParticlesGeneratedByOnceClick(40);
  place(emitter);
  emitter->generateParticles(distinctColors(21), 6, 400);
  // Bursts every 30 frames, each particle flying for three seconds. A firework particle makes
  // its life timer on its first flight, so the warm-up flies every one of the 400 once.
  for (int i = 0; i < 360; ++i) {
    if (i % 30 == 0) emitter->addParticlesOnBoard(false);
    frames(1);
  }
  const pimora::test::AllocationScope scope;
  for (int i = 0; i < 600; ++i) {
    if (i % 30 == 0) emitter->addParticlesOnBoard(false);
    frames(1);
  }
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_GT(emitter->activeParticlesAnim().size(), 0u);
}

}  // namespace
}  // namespace pimora
