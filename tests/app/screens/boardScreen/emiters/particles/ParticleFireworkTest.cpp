/*
 * Drives a firework particle on the test scheduler and checks its flight, its life and its memory
 * use. Two things act on it: update() moves, turns and fades it by one frame, while a timer begun
 * by start() ends its life after 3000 ms of scheduler time. The fixture builds a particle at a
 * chosen scale and records completions, so tests can compare their count, time and landing point.
 * The allocation tests warm up first, then count inside a scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/screens/boardScreen/emiters/particles/ParticleTestSupport.h"
#include "support/AllocationCounter.h"
#include "platform/display/Renderer.h"
#include "screens/boardScreen/emiters/particles/ParticleFirework.h"

namespace pimora::testing {
namespace {

class ParticleFireworkTest : public ParticleTest {
 protected:
  // useScale() replaces the context and the board, so it must run before the particle is made from
  // context() and added to board(). The callback writes to the fixture, so the completion count
  // adds up over a whole test.
  std::shared_ptr<ParticleFirework> makeFirework(double k) {
    useScale(k);
    auto firework = std::make_shared<ParticleFirework>(context(), 20);
    firework->setColor(0xFB72A9);
    board().addChild(firework);
    firework->setPosition(360, 500);
    firework->setCompleteCallBack([this](ParticleAnimAbstract*, platform::Point p) {
      ++completions_;
      completedAt_ = scheduler().now();
      landing_ = p;
    });
    return firework;
  }
  int completions_ = 0;
  double completedAt_ = -1;
  platform::Point landing_;
};

TEST_F(ParticleFireworkTest, DiesExactlyWhenItsLifeTimerFiresHoweverFarItFlew) {
  auto firework = makeFirework(1);
  firework->start();
  const platform::Connection tick = scheduler().onFrame().add([&] { firework->update(); });
  // Frames run up to 2999 ms without a completion; the one millisecond that follows reaches 3000
  // and fires the timer.
  scheduler().runFor(2999);
  EXPECT_EQ(completions_, 0);  // no landing line: it flies on
  scheduler().advanceTime(1);
  ASSERT_EQ(completions_, 1);
  EXPECT_DOUBLE_EQ(completedAt_, 3000);
  EXPECT_EQ(landing_.x, firework->x() + firework->bufferedOffsetVector().x);
  EXPECT_EQ(landing_.y, firework->y() + firework->bufferedOffsetVector().y);
  EXPECT_FALSE(firework->timer()->running());
  scheduler().advanceTime(10000);
  EXPECT_EQ(completions_, 1);
}

TEST_F(ParticleFireworkTest, EveryStartRestartsTheFullLifeAndTheOpacity) {
  auto firework = makeFirework(1);
  const platform::Connection tick = scheduler().onFrame().add([&] { firework->update(); });
  firework->start();
  scheduler().runFor(2000);
  EXPECT_LT(firework->alpha(), 1);
  // The first timer was due at 3000 ms. Restarting at 2000 moves the end to 2000 + 3000 = 5000, so
  // the run up to 4999 must stay silent.
  firework->start();  // restart mid-life
  EXPECT_EQ(firework->alpha(), 1);
  scheduler().runFor(2999);
  EXPECT_EQ(completions_, 0);
  scheduler().advanceTime(1);
  EXPECT_EQ(completions_, 1);
  EXPECT_DOUBLE_EQ(completedAt_, 5000);

  // Emitted again after it died: a full 3000 ms again.
  scheduler().advanceTime(500);
  // The second life ended at 5000 and 500 ms went by, so this one ends at 5500 + 3000 = 8500.
  firework->start();
  EXPECT_EQ(firework->alpha(), 1);
  scheduler().runFor(2999);
  EXPECT_EQ(completions_, 1);
  scheduler().advanceTime(1);
  EXPECT_EQ(completions_, 2);
  EXPECT_DOUBLE_EQ(completedAt_, 8500);
}

TEST_F(ParticleFireworkTest, FlightFallsSlowlyDriftsLessAndFades) {
  for (double k : {0.75, 1.0, 1.5}) {
    SCOPED_TRACE(k);
    auto firework = makeFirework(k);
    firework->start();
    // Adding 2 takes out the upward push contained in speedY, which does not grow with k. What
    // remains is the launch speed, from 3k up to but not including 9k.
    const double speed = std::hypot(firework->speedX(), firework->speedY() + 2);
    EXPECT_GE(speed, 3 * k - 1e-9);
    EXPECT_LT(speed, 9 * k);
    EXPECT_GE(firework->speedRotation(), 1);
    EXPECT_LT(firework->speedRotation(), 7);
    double vx = firework->speedX(), vy = firework->speedY();
    double x = firework->x(), y = firework->y(), turn = firework->bodyBitmap()->rotation();
    for (int frame = 1; frame <= 20; ++frame) {
      firework->update();
      // Speeds change before the position does: at k = 1 the first frame adds 0.1125 to vy, then
      // moves y by the new vy. With the two steps swapped, y would be off from frame 1.
      vy += 0.9 / 8 * k;
      vx *= 0.999;
      x += vx;
      y += vy;
      turn += firework->speedRotation();
      EXPECT_NEAR(firework->y(), y, 1e-9);
      EXPECT_NEAR(firework->x(), x, 1e-9);
      EXPECT_NEAR(firework->bodyBitmap()->rotation(), turn, 1e-9);
      EXPECT_NEAR(firework->alpha(), 1 - 0.004 * frame, 1e-9);
    }
    EXPECT_EQ(firework->rotation(), 0);  // the body turns, not the particle
  }
}

TEST_F(ParticleFireworkTest, DirectionsAreWholeDegrees) {
  auto firework = makeFirework(1);
  for (int i = 0; i < 50; ++i) {
    firework->start();
    const double degrees = std::atan2(firework->speedY() + 2, firework->speedX()) * 180 / M_PI;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-6);
  }
}

TEST_F(ParticleFireworkTest, RestartsAndFlightAllocateNothing) {
  auto firework = makeFirework(1);
  // One whole life first: the timer is made on the first start, and the scheduler sizes its
  // own bookkeeping once.
  firework->start();
  scheduler().advanceTime(3000);
  pimora::test::AllocationScope scope;
  for (int flight = 0; flight < 3; ++flight) {
    firework->start();
    // These updates leave the scheduler's clock alone, so each life ends in the advanceTime()
    // below. With the warm-up flight that makes 1 + 3 = 4 completions.
    for (int frame = 0; frame < 60; ++frame) firework->update();
    scheduler().advanceTime(3000);
  }
  EXPECT_EQ(scope.count(), 0u);
  EXPECT_EQ(completions_, 4);
}

TEST_F(ParticleFireworkTest, RenderingSpinningParticlesAllocatesNothingPerFrame) {
  useScale(1);
  std::vector<std::shared_ptr<ParticleFirework>> fireworks;
  for (int i = 0; i < 40; ++i) {
    auto firework = std::make_shared<ParticleFirework>(context(), 12);
    firework->setColor(0x4CCBD2);
    board().addChild(firework);
    firework->setPosition(360, 640);
    firework->start();
    fireworks.push_back(firework);
  }
  platform::Renderer renderer;
  auto frame = [&] {
    for (const auto& firework : fireworks) firework->update();
    renderer.renderStage(stage());
  };
  for (int i = 0; i < 3; ++i) frame();  // the frame surface is made once
  pimora::test::AllocationScope scope;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(scope.count(), 0u);
}

TEST_F(ParticleFireworkTest, DisposeStopsAndDropsTheLifeTimer) {
  auto firework = makeFirework(1);
  firework->start();
  firework->dispose();
  EXPECT_EQ(firework->timer(), nullptr);
  scheduler().advanceTime(5000);
  EXPECT_EQ(completions_, 0);
  EXPECT_EQ(firework->bufferedBitmapData(), nullptr);
}

}  // namespace
}  // namespace pimora::testing
