/*
 * Checks an emitter that counts requests and lets a white carrier fall on each one that completes
 * the period. A carrier moves from the pool to the active list, falls as frames pass, reports its
 * landing point through the callback and goes to the back of the pool. The tests place an emitter
 * on a fresh board, make requests and then step frames, because nothing lands without them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/screens/boardScreen/emiters/EmiterTestSupport.h"
#include "screens/boardScreen/emiters/BlinkEmiter.h"

namespace pimora {
namespace {

using testing::EmiterTest;

class BlinkEmiterTest : public EmiterTest {
 protected:
  /// A placed blink emitter at (100, 200) with its carriers, one every `period` requests.
  std::shared_ptr<BlinkEmiter> placedEmitter(double period) {
    makeBoard();
    auto emitter = std::make_shared<BlinkEmiter>();
    emitter->setDeadParticleCallback([this](platform::Point p) { points.push_back(p); });
    // Asked for before place(), the carriers are created when the emitter goes onto the board.
    emitter->generateParticles();
    emitter->setNumberParticlesGeneratedByOnceClick(period);
    place(emitter);
    emitter->setPosition(100, 200);
    return emitter;
  }

  /// Makes `count` requests; returns the 1-based numbers of those that emitted a carrier.
  static std::vector<int> emittingRequests(BlinkEmiter& emitter, int count, int first = 1) {
    std::vector<int> emitted;
    for (int i = 0; i < count; ++i) {
      // No frames run in this loop, so nothing lands and the active list cannot shrink; a larger
      // size means this request emitted.
      const std::size_t before = emitter.activeParticlesAnim().size();
      emitter.addParticlesOnBoard();
      if (emitter.activeParticlesAnim().size() > before) emitted.push_back(first + i);
    }
    return emitted;
  }

  std::vector<platform::Point> points;
};

TEST_F(BlinkEmiterTest, CarriersAreFiveHiddenWhiteSquaresAtTheCentre) {
  auto emitter = placedEmitter(40);
  ASSERT_EQ(emitter->particlesAnim().size(), 5u) << "made once the emitter was placed";
  for (const auto& carrier : emitter->particlesAnim()) {
    EXPECT_FALSE(carrier->visible());
    EXPECT_EQ(*carrier->color(), 0xFFFFFFu);
    EXPECT_EQ(carrier->size(), 5u);
    EXPECT_EQ(carrier->startPoint().x, 0);
    EXPECT_EQ(carrier->startPoint().y, 0);
  }
  // The second call adds five again in spite of the 100, giving 5 + 5 = 10; of its arguments just
  // the size 8 takes effect.
  emitter->generateParticles(distinctColors(3), 8, 100);
  ASSERT_EQ(emitter->particlesAnim().size(), 10u) << "the list and the count are not used";
  EXPECT_EQ(emitter->particlesAnim().back()->size(), 8u);
  EXPECT_EQ(*emitter->particlesAnim().back()->color(), 0xFFFFFFu);
}

TEST_F(BlinkEmiterTest, EmitsOnEveryPeriodthRequest) {
  struct Case {
    double period;
    int requests;
    std::vector<int> emitted;
  };
  // Period 30 over 65 requests emits at 30 and 60; period 0 behaves like 1. No case needs more
  // than three of the five carriers, so the pool does not limit the result.
  for (const Case& c : {Case{40, 120, {40, 80, 120}}, Case{30, 65, {30, 60}},
                        Case{15, 45, {15, 30, 45}}, Case{1, 3, {1, 2, 3}}, Case{0, 2, {1, 2}}}) {
    auto emitter = placedEmitter(c.period);
    EXPECT_EQ(emittingRequests(*emitter, c.requests), c.emitted) << "period " << c.period;
  }
}

TEST_F(BlinkEmiterTest, APeriodChangeCountsAgainstTheRunningCount) {
  struct Case {
    double newPeriod;
    std::vector<int> emitted;  // request numbers after the first 25
  };
  // With the count at 25, period 30 needs five more requests. Period 15 is already exceeded, so
  // request 26 emits, then 26 + 15 = 41 and 56. With 40, the emission after request 40 would come
  // at 80, past the 60 made here.
  for (const Case& c : {Case{30, {30, 60}}, Case{15, {26, 41, 56}}, Case{40, {40}}}) {
    auto emitter = placedEmitter(40);
    ASSERT_TRUE(emittingRequests(*emitter, 25).empty());
    EXPECT_EQ(emitter->counterDelay(), 25u);
    emitter->setNumberParticlesGeneratedByOnceClick(c.newPeriod);
    EXPECT_EQ(emittingRequests(*emitter, 35, 26), c.emitted) << "new period " << c.newPeriod;
  }
}

TEST_F(BlinkEmiterTest, CarrierStartsAtThePositionAndReportsOnlyItsLandingPoint) {
  auto emitter = placedEmitter(1);
  emitter->addParticlesOnBoard();
  ASSERT_EQ(emitter->activeParticlesAnim().size(), 1u);
  const ParticleAnimNoMcPtr carrier = emitter->activeParticlesAnim().front();
  EXPECT_EQ(carrier->x(), 100);
  EXPECT_EQ(carrier->y(), 200);
  EXPECT_EQ(board->getChildIndex(carrier.get()), emitter->index());
  frames(8);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].x, carrier->x() + carrier->bufferedOffsetVector().x);
  EXPECT_DOUBLE_EQ(points[0].y, carrier->y() + carrier->bufferedOffsetVector().y);
  EXPECT_GE(carrier->y(), 200 + 230) << "it fell 230 base units or a little more";
  EXPECT_EQ(carrier->parent(), nullptr);
  EXPECT_EQ(emitter->particlesAnim().back(), carrier) << "back of the pool";
}

TEST_F(BlinkEmiterTest, AnEmptyPoolKeepsTheCountSoTheNextRequestTriesAgain) {
  auto emitter = placedEmitter(2);
  // Ten requests at period 2 use up all five carriers.
  EXPECT_EQ(emittingRequests(*emitter, 10), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_TRUE(emitter->particlesAnim().empty());
  EXPECT_TRUE(emittingRequests(*emitter, 3).empty());
  EXPECT_EQ(emitter->counterDelay(), 3u) << "not reset while nothing could be emitted";
  frames(30);
  EXPECT_EQ(points.size(), 5u);
  // The landed carriers have refilled the pool and the count is still past 2, so a single request
  // emits and resets it.
  EXPECT_EQ(emittingRequests(*emitter, 1), (std::vector<int>{1}));
  EXPECT_EQ(emitter->counterDelay(), 0u);
}

TEST_F(BlinkEmiterTest, DetachingDisposesAndLaterLandingsAreIgnored) {
  auto emitter = placedEmitter(1);
  emittingRequests(*emitter, 3);
  board->removeChild(emitter.get());
  EXPECT_TRUE(emitter->disposed());
  frames(10);
  EXPECT_TRUE(points.empty());
  // Layer and viewfinder remain; the flying carriers left with the emitter.
  EXPECT_EQ(board->numChildren(), 2);
}

}  // namespace
}  // namespace pimora
