/*
 * Checks how SprayEmiter moves puffs between a pool, particlesAnim(), and a list in flight,
 * activeParticlesAnim(). generateParticles fills the pool, addParticlesOnBoard takes puffs from
 * its front and puts them on the board, and a frame lands them, reports them through the
 * dead-particle callback and returns them to the back of the pool. The fixture collects these
 * reports in landed, so tests can compare both lists with what has landed. Colours and the dot
 * factor are set on the emitter and must reach the puffs in both lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/screens/boardScreen/emiters/EmiterTestSupport.h"
#include "screens/boardScreen/emiters/SprayEmiter.h"

namespace pimora {
namespace {

using testing::EmiterTest;

class SprayEmiterTest : public EmiterTest {
 protected:
  /// A placed spray emitter at (300, 500) with `generations` x 6 puffs of size 20.
  std::shared_ptr<SprayEmiter> placedEmitter(double perRequest, int generations = 1) {
    // The board must exist before place() can use it. The dot factor is set before generation, so
    // new puffs start with it.
    makeBoard();
    auto emitter = std::make_shared<SprayEmiter>();
    emitter->setNumberParticlesGeneratedByOnceClick(perRequest);
    // Stores the address of the landed image, not a copy, so tests can tell which puff landed by
    // comparing it with bufferedBitmapData().
    emitter->setDeadParticleCallback([this](const platform::Surface& image, platform::Point p) {
      landed.push_back({&image, p});
    });
    place(emitter);
    emitter->setPosition(300, 500);
    for (int i = 0; i < generations; ++i) emitter->generateParticles(distinctColors(4), 20);
    return emitter;
  }

  std::vector<std::pair<const platform::Surface*, platform::Point>> landed;
};

TEST_F(SprayEmiterTest, FractionalCountsAreRoundedUp) {
  struct Case {
    double perRequest;
    std::size_t puffs;
  };
  // The count is rounded up and then limited by the pool: 1.8 gives 2 and 0.1 gives 1, while 20
  // gives 12 because two generations make only 2 x 6 puffs. Zero and negative counts release
  // nothing.
  for (const Case c : {Case{1.8, 2}, Case{2.4, 3}, Case{2.0, 2}, Case{0.1, 1}, Case{0, 0},
                       Case{-1, 0}, Case{20, 12}}) {
    auto emitter = placedEmitter(c.perRequest, 2);
    emitter->addParticlesOnBoard();
    EXPECT_EQ(emitter->activeParticlesAnim().size(), c.puffs) << c.perRequest;
    // The list in flight and the children of the board must agree; a puff in just one of them
    // would fly unseen or never be updated.
    EXPECT_EQ(onBoard(emitter->activeParticlesAnim()).size(), c.puffs);
  }
}

TEST_F(SprayEmiterTest, GenerationMakesSixVisiblePuffsWithTheCurrentDotFactor) {
  auto emitter = placedEmitter(2.4);
  ASSERT_EQ(emitter->particlesAnim().size(), SprayEmiter::PARTICLES_LENGTH);
  for (const auto& spray : emitter->particlesAnim()) {
    EXPECT_TRUE(spray->visible());
    EXPECT_EQ(spray->startPoint().x, 0);
    EXPECT_EQ(spray->startPoint().y, 0);
    EXPECT_DOUBLE_EQ(spray->numberParticlesGeneratedByOnceClick(), 2.4);
    EXPECT_EQ(spray->colorsArray(), distinctColors(4));
    ASSERT_TRUE(spray->color().has_value());
    EXPECT_LE(*spray->color(), 4u);
    EXPECT_NE(spray->bufferedBitmapData(), nullptr);
  }
  // A generation never replaces the pool: 6 puffs become 12. An empty colour list then adds none,
  // so the size stays at 12.
  emitter->generateParticles(distinctColors(4), 20);
  EXPECT_EQ(emitter->particlesAnim().size(), 12u) << "a second generation is appended";
  emitter->generateParticles({}, 20);
  EXPECT_EQ(emitter->particlesAnim().size(), 12u);
}

TEST_F(SprayEmiterTest, PuffsArePlacedExactlyAtTheEmitterAndLandOnTheirFirstUpdate) {
  auto emitter = placedEmitter(1.8);
  emitter->addParticlesOnBoard();
  for (const auto& spray : emitter->activeParticlesAnim()) {
    EXPECT_EQ(spray->x(), 300);
    EXPECT_EQ(spray->y(), 500);
  }
  // Two puffs are in flight, since 1.8 rounds up to 2, yet one frame lands just one. The landed
  // puff leaves the list during the pass, the second slides into index 0, and the pass goes on at
  // index 1.
  frames(1);
  ASSERT_EQ(landed.size(), 1u) << "the second puff moved into the first one's place";
  frames(1);
  ASSERT_EQ(landed.size(), 2u);
  for (const auto& [image, point] : landed) {
    ASSERT_NE(image, nullptr);
    // The jitter is at most 9 pixels each way at k = 1; the image's top-left is half a side
    // (10 px) up and left of the puff's centre.
    EXPECT_NEAR(point.x, 290, 9.01);
    EXPECT_NEAR(point.y, 490, 9.01);
  }
  // Both landed puffs are back in the pool, which holds its full six again.
  EXPECT_EQ(emitter->particlesAnim().size(), 6u);
}

TEST_F(SprayEmiterTest, AFramePassSkipsThePuffThatMovesIntoALandedOnesPlace) {
  auto emitter = placedEmitter(6);
  emitter->addParticlesOnBoard();
  // A copy of the list, because landings remove entries from the emitter's own one. The shared
  // pointers also keep the original order and the puffs available for the comparison below.
  const std::vector<ParticleSprayPtr> flying = emitter->activeParticlesAnim();
  std::vector<std::size_t> inFlight;
  for (int i = 0; i < 3; ++i) {
    frames(1);
    inFlight.push_back(emitter->activeParticlesAnim().size());
  }
  // With puffs 0 to 5, landing 0 moves 1 into its place and the pass goes on to 2, then to 4,
  // leaving 1, 3 and 5. The next pass lands 1, skips 3 and lands 5, so 3 is left for the last
  // frame.
  EXPECT_EQ(inFlight, (std::vector<std::size_t>{3, 1, 0}));
  // Frame 1 lands the 1st, 3rd and 5th; frame 2 the 2nd and 6th; frame 3 the 4th.
  std::vector<const platform::Surface*> order;
  for (int i : {0, 2, 4, 1, 5, 3}) order.push_back(flying[i]->bufferedBitmapData());
  std::vector<const platform::Surface*> actual;
  for (const auto& landing : landed) actual.push_back(landing.first);
  EXPECT_EQ(actual, order);
}

TEST_F(SprayEmiterTest, PoolIsFirstInFirstOut) {
  auto emitter = placedEmitter(1);
  std::vector<const ParticleSpray*> order;
  for (const auto& spray : emitter->particlesAnim()) order.push_back(spray.get());
  // Takes order[0] from the front; the frame then lands it and puts it at the back, so the pool
  // reads 1, 2, 3, 4, 5, 0.
  emitter->addParticlesOnBoard();
  frames(1);
  std::vector<const ParticleSpray*> next;
  // No frame runs inside this loop, so nothing returns to the pool and each request exposes the
  // next puff at the front. The front is read before the request removes it.
  for (int i = 0; i < 6; ++i) {
    next.push_back(emitter->particlesAnim().front().get());
    emitter->addParticlesOnBoard();
  }
  EXPECT_EQ(next, (std::vector<const ParticleSpray*>{order[1], order[2], order[3], order[4],
                                                     order[5], order[0]}));
}

TEST_F(SprayEmiterTest, TheCountReachesEveryPuffAndShowsAtTheNextRecolouring) {
  auto emitter = placedEmitter(1.8);
  emitter->addParticlesOnBoard();  // 2 in flight, 4 pooled
  const auto bodyOf = [](const ParticleSprayPtr& spray) { return &spray->bitmapData(); };
  std::vector<const platform::Surface*> before;
  for (const auto& spray : emitter->particlesAnim()) before.push_back(bodyOf(spray));

  // The new factor must be passed on to pooled and flying puffs alike, or a puff in the air would
  // come back with the old one.
  emitter->setNumberParticlesGeneratedByOnceClick(2.4);
  for (const auto& spray : emitter->particlesAnim()) {
    EXPECT_DOUBLE_EQ(spray->numberParticlesGeneratedByOnceClick(), 2.4);
  }
  for (const auto& spray : emitter->activeParticlesAnim()) {
    EXPECT_DOUBLE_EQ(spray->numberParticlesGeneratedByOnceClick(), 2.4);
  }

  // One shade: every dot of every puff takes it once recoloured.
  emitter->updateColor({0x00FF00});
  for (const auto* list : {&emitter->particlesAnim(), &emitter->activeParticlesAnim()}) {
    for (const auto& spray : *list) {
      EXPECT_EQ(spray->colorsArray(), ColorsArray{0x00FF00});
      EXPECT_EQ(*spray->color(), 0x00FF00u);
      const platform::Surface& body = spray->bitmapData();
      int green = 0, other = 0;
      for (int y = 0; y < body.height(); ++y) {
        for (int x = 0; x < body.width(); ++x) {
          const std::uint32_t pixel = body.getPixel(x, y);
          // Pixels with an alpha below 0xF0 are left out, so clear ground and soft edges count
          // neither as green nor as other.
          if ((pixel >> 24) < 0xF0) continue;
          ((pixel & 0xFFFFFF) == 0x00FF00 ? green : other)++;
        }
      }
      EXPECT_GT(green, 0);
      EXPECT_EQ(other, 0);
    }
  }
}

TEST_F(SprayEmiterTest, RecolouringWithTheSameColoursKeepsTheDotsUntilTheCountChanges) {
  auto emitter = placedEmitter(1.8);
  emitter->addParticlesOnBoard();  // 2 in flight, 4 pooled
  const ColorsArray colors = distinctColors(4);
  // Sets the baseline: from here on the puffs have been recoloured with this list and the factor
  // 1.8.
  emitter->updateColor(colors);
  // Clones the bodies, since a later recolouring could repaint the live surfaces. Pooled puffs
  // come first, then flying ones; with no frame or request between two snapshots, equal indices
  // mean the same puff.
  const auto snapshot = [&] {
    std::vector<platform::Surface> bodies;
    for (const auto* list : {&emitter->particlesAnim(), &emitter->activeParticlesAnim()}) {
      for (const auto& spray : *list) bodies.push_back(spray->bitmapData().clone());
    }
    return bodies;
  };
  // Compares pixel by pixel using the count and sizes of a, so b needs at least as many surfaces
  // of the same dimensions.
  const auto same = [](const std::vector<platform::Surface>& a,
                       const std::vector<platform::Surface>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int y = 0; y < a[i].height(); ++y) {
        for (int x = 0; x < a[i].width(); ++x) {
          if (a[i].getPixel(x, y) != b[i].getPixel(x, y)) return false;
        }
      }
    }
    return true;
  };
  const std::vector<platform::Surface> drawn = snapshot();

  // The same colours again (the speed-up renewed): the dots stay, the colours are dealt anew.
  emitter->updateColor(colors);
  EXPECT_TRUE(same(snapshot(), drawn));
  // Rotates the first three entries and leaves the last in place. The same colours in another
  // order count as a new list, so the dots are drawn again.
  const ColorsArray reordered = {colors[1], colors[2], colors[0], colors[3]};
  emitter->updateColor(reordered);
  EXPECT_FALSE(same(snapshot(), drawn));
  for (std::size_t i = 0; i < emitter->particlesAnim().size(); ++i) {
    EXPECT_EQ(*emitter->particlesAnim()[i]->color(), reordered[i % 3]);
  }
  // A new count shows at the next recolouring, even with the same colours.
  const std::vector<platform::Surface> before = snapshot();
  emitter->setNumberParticlesGeneratedByOnceClick(2.4);
  emitter->updateColor(reordered);
  EXPECT_FALSE(same(snapshot(), before));
}

TEST_F(SprayEmiterTest, RecolouringDealsAllButTheLastEntry) {
  auto emitter = placedEmitter(2.4, 2);
  emitter->addParticlesOnBoard();  // 9 pooled, 3 in flight
  const ColorsArray colors = distinctColors(4);
  emitter->updateColor(colors);
  for (std::size_t i = 0; i < emitter->particlesAnim().size(); ++i) {
    // Puffs are dealt colours in turn from the first three of four entries: index 3 gets colors[0]
    // again, and colors[3] is never dealt. Each list is checked from its own index 0.
    EXPECT_EQ(*emitter->particlesAnim()[i]->color(), colors[i % 3]);
  }
  for (std::size_t i = 0; i < emitter->activeParticlesAnim().size(); ++i) {
    EXPECT_EQ(*emitter->activeParticlesAnim()[i]->color(), colors[i % 3]);
  }
}

TEST_F(SprayEmiterTest, DetachingDisposesAndIgnoresLaterFrames) {
  auto emitter = placedEmitter(2.4);
  emitter->addParticlesOnBoard();
  // Copied before the removal so the puffs can still be inspected after the emitter has let go of
  // them.
  std::vector<ParticleSprayPtr> flying = emitter->activeParticlesAnim();
  // Taking the emitter off the board is enough to dispose it, along with its flying puffs. The
  // later frames, request and second dispose must then do nothing, so no landing is reported.
  board->removeChild(emitter.get());
  EXPECT_TRUE(emitter->disposed());
  EXPECT_TRUE(onBoard(flying).empty());
  for (const auto& spray : flying) EXPECT_TRUE(spray->disposed());
  frames(3);
  emitter->addParticlesOnBoard();
  emitter->dispose();
  EXPECT_TRUE(landed.empty());
}

}  // namespace
}  // namespace pimora
