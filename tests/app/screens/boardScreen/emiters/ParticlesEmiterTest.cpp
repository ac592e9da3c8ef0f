/*
 * Checks the emitter of falling particles, from the random start points to the landing. A particle
 * is taken from the front of the pool, put on the board just above the emitter, moved by frames,
 * handed to the landing callback and returned to the back of the pool. The range is fixed when the
 * emitter is placed, so a pool requested earlier is made only then. Most tests count both lists
 * after requests, with no frames in between unless a landing is wanted, and the last ones remove
 * the emitter while particles still fly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "app/screens/boardScreen/emiters/EmiterTestSupport.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"

namespace pimora {
namespace {

using testing::EmiterTest;

/// One landing as the board would receive it.
struct Landing {
  // Not owned: the address is compared with a particle's buffered image, so it is useful only
  // while that particle lives.
  const platform::Surface* image;
  platform::Point point;
};

class ParticlesEmiterTest : public EmiterTest {
 protected:
  /// A placed emitter at (200, 300) with a pool of `pool` particles of size 6.
  std::shared_ptr<ParticlesEmiter> placedEmitter(unsigned pool, double perRequest,
                                                 int width = 720) {
    makeBoard(width, width * 16 / 9);
    auto emitter = std::make_shared<ParticlesEmiter>();
    emitter->setNumberParticlesGeneratedByOnceClick(perRequest);
    // The image's address is stored, not a copy, so a test can tell which particle it came from.
    emitter->setDeadParticleCallback([this](const platform::Surface& image, platform::Point p) {
      landings.push_back({&image, p});
    });
    place(emitter);
    emitter->setPosition(200, 300);
    emitter->generateParticles(distinctColors(21), 6, pool);
    return emitter;
  }

  // Landings pile up over a test; one that watches single flights has to clear the list before
  // each.
  std::vector<Landing> landings;
};

TEST_F(ParticlesEmiterTest, RangeAndDepthAreFixedWhenPlaced) {
  struct Case {
    int width;
    unsigned range;
  };
  // The range is 42 times width / 720, cut to a whole number: at 540 that is 42 * 0.75 = 31.5,
  // stored as 31.
  for (const Case c : {Case{720, 42}, Case{1080, 63}, Case{540, 31}, Case{1440, 84}}) {
    makeBoard(c.width, c.width * 16 / 9);
    auto emitter = std::make_shared<ParticlesEmiter>();
    EXPECT_EQ(emitter->range(), 0u);
    place(emitter);
    EXPECT_EQ(emitter->range(), c.range) << "width " << c.width;
    // The layer has depth 0 and the emitter 1, so particles enter at 2 and push the viewfinder up.
    EXPECT_EQ(emitter->index(), 2) << "one above the emitter's own depth";
  }
}

TEST_F(ParticlesEmiterTest, PerRequestNumberIsTruncated) {
  auto emitter = std::make_shared<ParticlesEmiter>();
  // Negative numbers and NaN must become 0 explicitly, since C++ leaves their direct conversion
  // from double to unsigned undefined. No board is needed for this setting.
  for (const auto& [given, stored] : std::vector<std::pair<double, unsigned>>{
           {18.4, 18}, {30.4, 30}, {0.9, 0}, {-3, 0}, {NAN, 0}, {7, 7}}) {
    emitter->setNumberParticlesGeneratedByOnceClick(given);
    EXPECT_EQ(emitter->numberParticlesGeneratedByOnceClick(), stored) << given;
  }
}

TEST_F(ParticlesEmiterTest, StartPointsLieInTheDiscWithUniformDistance) {
  // The large pool keeps the averages steady; the request number is 0 because nothing is emitted
  // here.
  auto emitter = placedEmitter(4000, 0);
  const double range = emitter->range();
  double total = 0;
  int nearAxis = 0, nearDiagonal = 0;
  for (const auto& particle : emitter->particlesAnim()) {
    const platform::Point p = particle->startPoint();
    const double d = std::hypot(p.x, p.y);
    ASSERT_LT(d, range);
    total += d;
    // Absolute values fold the four quadrants into one, and fmod turns exactly 90 into 0, which
    // counts as near an axis just the same.
    const double angle = std::fmod(std::atan2(std::abs(p.y), std::abs(p.x)) * 180 / M_PI, 90);
    if (angle < 5 || angle > 85) ++nearAxis;
    // Both bands are 10 degrees wide in total, 0 to 5 plus 85 to 90 against 40 to 50, so their
    // counts can be compared directly.
    if (std::abs(angle - 45) < 5) ++nearDiagonal;
  }
  // Uniform distance gives a mean of range / 2 (a point uniform in the disc would give 2/3).
  EXPECT_NEAR(total / emitter->particlesAnim().size(), range / 2, range * 0.03);
  // The direction is that of a point in a square: diagonals beat the axes.
  EXPECT_GT(nearDiagonal, nearAxis * 1.2);
}

TEST_F(ParticlesEmiterTest, GeneratedParticlesAreColouredFromTheListAndAppended) {
  auto emitter = placedEmitter(150, 18);
  const ColorsArray colors = distinctColors(21);
  std::set<std::uint32_t> used;
  for (const auto& particle : emitter->particlesAnim()) {
    ASSERT_TRUE(particle->color().has_value());
    EXPECT_GE(*particle->color(), 1u);
    EXPECT_LE(*particle->color(), 21u);
    EXPECT_NE(particle->bufferedBitmapData(), nullptr);
    EXPECT_EQ(particle->size(), 6u);
    used.insert(*particle->color());
  }
  EXPECT_GT(used.size(), 15u) << "random entries, not one colour";

  emitter->generateParticles(colors, 6, 10);
  EXPECT_EQ(emitter->particlesAnim().size(), 160u) << "a second pool is appended";
  emitter->generateParticles({}, 6, 10);
  EXPECT_EQ(emitter->particlesAnim().size(), 160u) << "no list, nothing made";
}

TEST_F(ParticlesEmiterTest, GenerationBeforePlacingWaitsForTheRange) {
  makeBoard();
  auto emitter = std::make_shared<ParticlesEmiter>();
  emitter->generateParticles(distinctColors(3), 6, 50);
  EXPECT_TRUE(emitter->particlesAnim().empty());
  place(emitter);
  // Placing the emitter sets its range and then carries out the waiting request for 50.
  ASSERT_EQ(emitter->particlesAnim().size(), 50u);
  double farthest = 0;
  for (const auto& particle : emitter->particlesAnim()) {
    farthest = std::max(farthest, std::hypot(particle->startPoint().x, particle->startPoint().y));
  }
  // With range 0 every start point would be the centre. With 42, the chance that all 50 distances
  // stay at or below 20 is negligible.
  EXPECT_GT(farthest, 20) << "start points were drawn with the fixed range";
}

TEST_F(ParticlesEmiterTest, EachRequestEmitsTheCountUntilThePoolRunsOut) {
  struct Case {
    unsigned pool;
    double perRequest;
    std::vector<std::size_t> inFlightAfterEachRequest;
  };
  // A pool of 40 at 18 per request gives 18, then 36, then the 4 that are left, then nothing. The
  // 30.4 is cut to 30, so the fifth request empties 150 and the sixth adds none.
  for (const Case& c : {Case{150, 18, {18, 36, 54}}, Case{40, 18, {18, 36, 40, 40}},
                        Case{150, 30.4, {30, 60, 90, 120, 150, 150}}, Case{10, 0, {0, 0}}}) {
    auto emitter = placedEmitter(c.pool, c.perRequest);
    for (std::size_t expected : c.inFlightAfterEachRequest) {
      emitter->addParticlesOnBoard();
      EXPECT_EQ(emitter->activeParticlesAnim().size(), expected) << "pool " << c.pool;
      // Without frames nothing lands, so pool and flight together still hold the whole pool.
      EXPECT_EQ(emitter->particlesAnim().size(), c.pool - expected);
      EXPECT_EQ(onBoard(emitter->activeParticlesAnim()).size(), expected);
    }
  }
}

TEST_F(ParticlesEmiterTest, EmittedParticlesStartAtThePositionPlusTheirStartPoint) {
  auto emitter = placedEmitter(20, 5);
  std::vector<platform::Point> starts;
  // Read before the request, which moves these five from the front of the pool to the active list
  // in the same order.
  for (int i = 0; i < 5; ++i) starts.push_back(emitter->particlesAnim()[i]->startPoint());
  emitter->addParticlesOnBoard();
  for (int i = 0; i < 5; ++i) {
    const auto& particle = emitter->activeParticlesAnim()[i];
    EXPECT_DOUBLE_EQ(particle->x(), 200 + starts[i].x);
    EXPECT_DOUBLE_EQ(particle->y(), 300 + starts[i].y);
    // The landing line lies 230 below the particle's own start, not below the emitter; the scale
    // is 1 at width 720.
    EXPECT_DOUBLE_EQ(particle->scaledDistance(), particle->y() + 230) << "started";
  }
}

TEST_F(ParticlesEmiterTest, NewParticlesGoBeneathEarlierOnesJustAboveTheEmitter) {
  auto emitter = placedEmitter(10, 1);
  std::vector<const platform::DisplayObject*> emitted;
  for (int i = 0; i < 3; ++i) {
    // The front of the pool is the next to fly, so it is noted before the request removes it.
    emitted.push_back(emitter->particlesAnim().front().get());
    emitter->addParticlesOnBoard();
  }
  // The insertion depth stays the same, so a new particle pushes the earlier ones up and the
  // latest ends up directly above the emitter.
  const std::vector<const platform::DisplayObject*> expected{
      layer.get(), emitter.get(), emitted[2], emitted[1], emitted[0], viewfinder.get()};
  std::vector<const platform::DisplayObject*> actual;
  for (const auto& child : board->children()) actual.push_back(child.get());
  EXPECT_EQ(actual, expected);
}

TEST_F(ParticlesEmiterTest, AParticleLandsOnItsFifthToSeventhFrameAtAnyScale) {
  for (int width : {720, 1080, 360}) {
    auto emitter = placedEmitter(150, 1, width);
    std::set<int> landingFrames;
    // Flights differ by chance, so forty are sampled at each width and the earliest and latest
    // landing frames are compared.
    for (int flight = 0; flight < 40; ++flight) {
      landings.clear();
      emitter->addParticlesOnBoard();
      int frame = 0;
      // The cap ends the loop if nothing lands; that flight would then count as 20 frames and fail
      // the upper bound.
      while (landings.empty() && frame < 20) {
        frames(1);
        ++frame;
      }
      landingFrames.insert(frame);
    }
    EXPECT_GE(*landingFrames.begin(), 5) << "width " << width;
    EXPECT_LE(*landingFrames.rbegin(), 7) << "width " << width;
  }
}

TEST_F(ParticlesEmiterTest, LandedParticlesHandOverTheirImageAndLeaveTheBoard) {
  auto emitter = placedEmitter(150, 18);
  emitter->addParticlesOnBoard();
  // A copy, because landing empties the active list while the checks below still need the
  // particles.
  const std::vector<ParticlesEmiter::ParticlePtr> flying = emitter->activeParticlesAnim();
  frames(4);
  EXPECT_TRUE(landings.empty()) << "none before its fifth update";
  frames(20);
  ASSERT_EQ(landings.size(), 18u);
  for (const Landing& landing : landings) {
    int matches = 0;
    for (const auto& particle : flying) {
      // The image address identifies the particle behind a landing; exactly one of the 18 may
      // match.
      if (landing.image != particle->bufferedBitmapData()) continue;
      ++matches;
      EXPECT_DOUBLE_EQ(landing.point.x, particle->x() + particle->bufferedOffsetVector().x);
      EXPECT_DOUBLE_EQ(landing.point.y, particle->y() + particle->bufferedOffsetVector().y);
      EXPECT_GE(particle->y(), particle->scaledDistance()) << "lands where it is, overshoot kept";
    }
    EXPECT_EQ(matches, 1) << "the image handed over is the particle's buffered image";
  }
  EXPECT_TRUE(emitter->activeParticlesAnim().empty());
  EXPECT_EQ(emitter->particlesAnim().size(), 150u);
  EXPECT_TRUE(onBoard(flying).empty()) << "landed particles leave the board";
}

TEST_F(ParticlesEmiterTest, PoolIsFirstInFirstOut) {
  auto emitter = placedEmitter(5, 1);
  std::vector<const ParticleAnimNoMc*> order;
  for (const auto& particle : emitter->particlesAnim()) order.push_back(particle.get());

  // Ten frames cover the latest landing, on the seventh, so this particle is back in the pool
  // before the next requests.
  emitter->addParticlesOnBoard();  // the first one flies and lands
  frames(10);
  ASSERT_EQ(landings.size(), 1u);

  std::vector<const ParticleAnimNoMc*> next;
  // Five requests at one each drain the pool with no frames in between, so the order seen is the
  // order of the queue.
  for (int i = 0; i < 5; ++i) {
    next.push_back(emitter->particlesAnim().front().get());
    emitter->addParticlesOnBoard();
  }
  EXPECT_EQ(next, (std::vector<const ParticleAnimNoMc*>{order[1], order[2], order[3], order[4],
                                                        order[0]}))
      << "the one that just landed comes back only after all the others";
}

TEST_F(ParticlesEmiterTest, AnEmptyPoolEmitsNothingUntilParticlesLand) {
  auto emitter = placedEmitter(20, 18);
  emitter->addParticlesOnBoard();
  // The second request finds just 2 of the 20 left and emits those.
  emitter->addParticlesOnBoard();
  EXPECT_EQ(emitter->activeParticlesAnim().size(), 20u);
  EXPECT_TRUE(emitter->particlesAnim().empty());
  emitter->addParticlesOnBoard();
  EXPECT_EQ(emitter->activeParticlesAnim().size(), 20u);
  frames(30);
  EXPECT_EQ(landings.size(), 20u);
  // All 20 are back, so a full request of 18 can be served again.
  emitter->addParticlesOnBoard();
  EXPECT_EQ(emitter->activeParticlesAnim().size(), 18u);
}

TEST_F(ParticlesEmiterTest, RecolouringDealsAllButTheLastEntryPoolFirst) {
  auto emitter = placedEmitter(45, 7);
  emitter->addParticlesOnBoard();  // 38 in the pool, 7 in flight
  // The sizes include the edge cases: a single entry is used although it is also the last, and of
  // two entries only the first is dealt.
  for (std::size_t entries : {std::size_t{21}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    ColorsArray colors;
    for (std::size_t i = 0; i < entries; ++i) colors.push_back(0xA00000 + i);
    emitter->updateColor(colors);
    const std::size_t period = entries > 1 ? entries - 1 : 1;
    for (std::size_t i = 0; i < emitter->particlesAnim().size(); ++i) {
      EXPECT_EQ(*emitter->particlesAnim()[i]->color(), colors[i % period]) << entries;
    }
    // The dealing starts again at the first colour for flying particles: with 21 entries the 38th
    // in the pool gets colors[37 % 20], which is colors[17], and the first in flight gets
    // colors[0].
    for (std::size_t i = 0; i < emitter->activeParticlesAnim().size(); ++i) {
      EXPECT_EQ(*emitter->activeParticlesAnim()[i]->color(), colors[i % period]) << entries;
    }
  }
  ColorsArray shades = distinctColors(21);
  emitter->updateColor(shades);
  // The last of the 21 colours is 21 itself, so finding it would mean the final entry had been
  // dealt.
  for (const auto& particle : emitter->particlesAnim()) EXPECT_NE(*particle->color(), 21u);
  emitter->updateColor({});
  EXPECT_EQ(*emitter->particlesAnim()[0]->color(), 1u) << "an empty list changes nothing";
}

TEST_F(ParticlesEmiterTest, DetachingDisposesEverythingAndTakesFlyingParticlesOff) {
  auto emitter = placedEmitter(30, 10);
  emitter->addParticlesOnBoard();
  // Pool and flight are copied together before the removal, which clears both lists; the copies
  // keep the particles alive for the checks.
  std::vector<ParticlesEmiter::ParticlePtr> all = emitter->particlesAnim();
  all.insert(all.end(), emitter->activeParticlesAnim().begin(),
             emitter->activeParticlesAnim().end());

  board->removeChild(emitter.get());
  EXPECT_TRUE(emitter->disposed());
  EXPECT_TRUE(emitter->particlesAnim().empty());
  EXPECT_TRUE(emitter->activeParticlesAnim().empty());
  EXPECT_TRUE(onBoard(all).empty());
  for (const auto& particle : all) EXPECT_TRUE(particle->disposed());

  frames(10);
  // A request and a second dispose() on a disposed emitter must both do nothing.
  emitter->addParticlesOnBoard();
  emitter->dispose();
  EXPECT_TRUE(landings.empty()) << "no frame pass and no landing after disposal";
  EXPECT_EQ(board->numChildren(), 2);
}

TEST_F(ParticlesEmiterTest, DisposingFromTheLandingCallbackIsSafe) {
  auto emitter = placedEmitter(30, 10);
  int calls = 0;
  // The emitter is removed in the middle of its own frame pass, while nine other particles are
  // still listed as flying. The test's shared pointer keeps the object alive, and the pass has to
  // stop without reporting another landing.
  emitter->setDeadParticleCallback([&](const platform::Surface&, platform::Point) {
    ++calls;
    board->removeChild(emitter.get());
  });
  emitter->addParticlesOnBoard();
  // Ten frames would bring all ten particles down, so a count of 1 shows that the rest were
  // dropped.
  frames(10);
  EXPECT_EQ(calls, 1) << "the others were taken off with the emitter";
  EXPECT_TRUE(emitter->disposed());
  EXPECT_EQ(board->numChildren(), 2);
}

}  // namespace
}  // namespace pimora
