/*
 * Checks an emitter that throws bursts of 40 particles, a random mix of squares and stars, and
 * takes them back when their life time is over instead of at a landing line. The tests fill a
 * pool, fire bursts and run the virtual clock around ParticleFirework::LIFE_MS, following
 * particles between the pool, the active list and the board. Sound is checked through a fake
 * backend that logs its calls, which has to be handed to the sound manager before the bursts are
 * fired.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/screens/boardScreen/emiters/EmiterTestSupport.h"
#include "platform/audio/FakeAudioBackend.h"
#include "screens/boardScreen/emiters/FireworksEmiter.h"
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"
#include "screens/boardScreen/emiters/particles/ParticleFirework.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {
namespace {

using platform::testing::FakeAudioBackend;
using testing::EmiterTest;

class FireworksEmiterTest : public EmiterTest {
 protected:
  // The sound manager is static, so it is reset on both sides of a test to keep one test's backend
  // from reaching the next.
  FireworksEmiterTest() { SoundsManager::resetForTests(); }
  ~FireworksEmiterTest() override { SoundsManager::resetForTests(); }

  /// A placed fireworks emitter at (360, 640) with a pool of `pool`, 40 per burst.
  std::shared_ptr<FireworksEmiter> placedEmitter(unsigned pool, int width = 720) {
    // Multiplying first keeps the integer height exact: 720 * 16 / 9 = 1280, and 1440 gives 2560.
    makeBoard(width, width * 16 / 9);
    auto emitter = std::make_shared<FireworksEmiter>();
    emitter->setNumberParticlesGeneratedByOnceClick(40);
    place(emitter);
    emitter->setPosition(360, 640);
    emitter->generateParticles(distinctColors(5), 10, pool);
    return emitter;
  }

  /// Starts the sounds over a fake mixer with the "sounds" setting as given.
  FakeAudioBackend& startSounds(bool soundsOn) {
    LocalStorageManager::getInstance().setData(SoundsManager::SOUNDS_SETTING, soundsOn);
    auto backend = std::make_unique<FakeAudioBackend>(64);
    // The reference is taken before ownership moves to the sound manager, so it may be used only
    // as long as the manager keeps that backend.
    FakeAudioBackend& fake = *backend;
    SoundsManager::init("sounds", std::move(backend));
    return fake;
  }

  /// Effect plays of the explosion so far.
  static int explosions(const FakeAudioBackend& fake) {
    // The position in the effects list serves as the sound's id in the call log, and the space
    // after it keeps id 1 from matching 10 or 12. If the explosion was not loaded, the id stays
    // -1.
    int id = -1;
    for (std::size_t i = 0; i < fake.effects().size(); ++i) {
      if (fake.effects()[i].filename() == SoundsManager::Explosion1) id = static_cast<int>(i);
    }
    return fake.count("playEffect " + std::to_string(id) + " ");
  }
};

TEST_F(FireworksEmiterTest, EightInTenAreFireworkSquaresTheRestStars) {
  for (const auto& [width, starSize] :
       std::vector<std::pair<int, unsigned>>{{720, 30}, {1440, 60}}) {
    auto emitter = placedEmitter(2000, width);
    int stars = 0;
    for (const auto& particle : emitter->particlesAnim()) {
      // Stars pass this cast too, since a ParticleBlink is also a ParticleFirework; the second
      // cast is what tells them apart.
      ASSERT_NE(dynamic_cast<ParticleFirework*>(particle.get()), nullptr);
      if (dynamic_cast<ParticleBlink*>(particle.get())) {
        ++stars;
        EXPECT_EQ(particle->size(), starSize) << "30 k, already scaled";
      } else {
        EXPECT_EQ(particle->size(), 10u);
        EXPECT_NE(particle->bufferedBitmapData(), nullptr);
      }
      ASSERT_TRUE(particle->color().has_value());
      EXPECT_LT(std::hypot(particle->startPoint().x, particle->startPoint().y), emitter->range());
    }
    // One in five of 2000 is 400. Chance spreads that by a standard deviation of about 18, so a
    // margin of 60 rarely fails by bad luck.
    EXPECT_NEAR(stars, 400, 60) << "width " << width;
  }
}

TEST_F(FireworksEmiterTest, ASecondGenerationReplacesThePoolAndKeepsTheFlyingOnes) {
  auto emitter = placedEmitter(50);
  // These copies share ownership, so dropped particles stay alive to be inspected and their
  // addresses cannot be reused by the new pool. The pointer comparison below depends on that.
  const std::vector<ParticlesEmiter::ParticlePtr> first = emitter->particlesAnim();
  emitter->addParticlesOnBoard(false);
  const std::vector<ParticlesEmiter::ParticlePtr> flying = emitter->activeParticlesAnim();
  ASSERT_EQ(flying.size(), 40u);

  emitter->generateParticles(distinctColors(3), 10, 400);
  ASSERT_EQ(emitter->particlesAnim().size(), 400u);
  const std::set<const void*> fresh = [&] {
    std::set<const void*> s;
    for (const auto& p : emitter->particlesAnim()) s.insert(p.get());
    return s;
  }();
  int released = 0;
  for (const auto& particle : first) {
    const bool wasFlying = std::find(flying.begin(), flying.end(), particle) != flying.end();
    EXPECT_EQ(fresh.count(particle.get()), 0u);
    if (!wasFlying) {
      EXPECT_TRUE(particle->disposed());
      ++released;
    }
  }
  // Of the first 50, 40 were in flight, so 10 were waiting and are disposed with the old pool.
  EXPECT_EQ(released, 10);
  EXPECT_EQ(emitter->activeParticlesAnim(), flying) << "still in flight";
  for (const auto& particle : flying) EXPECT_FALSE(particle->disposed());

  // Particles return to whichever pool is current when their life ends, hence 400 + 40 = 440.
  scheduler().runFor(ParticleFirework::LIFE_MS + 50);
  EXPECT_TRUE(emitter->activeParticlesAnim().empty());
  EXPECT_EQ(emitter->particlesAnim().size(), 440u) << "the flying ones joined the new pool";
  EXPECT_TRUE(onBoard(flying).empty());
}

TEST_F(FireworksEmiterTest, ParticlesDieAfterTheirLifeAndAreOnlyTakenOff) {
  auto emitter = placedEmitter(150);
  int stamped = 0;
  emitter->setDeadParticleCallback([&](const platform::Surface&, platform::Point) { ++stamped; });
  // Replaces the counting callback, so stamped can rise only if the first one were still called.
  emitter->setDeadParticleCallback(nullptr);  // as the board: no callback
  emitter->addParticlesOnBoard(false);
  ASSERT_EQ(onBoard(emitter->activeParticlesAnim()).size(), 40u);
  scheduler().runFor(ParticleFirework::LIFE_MS - 100);
  EXPECT_EQ(emitter->activeParticlesAnim().size(), 40u) << "no landing line";
  // Moves from 100 ms before the end of life to 100 ms after it.
  scheduler().runFor(200);
  EXPECT_TRUE(emitter->activeParticlesAnim().empty());
  EXPECT_EQ(emitter->particlesAnim().size(), 150u);
  EXPECT_EQ(board->numChildren(), 3) << "layer, emitter, viewfinder";
  EXPECT_EQ(stamped, 0);
}

TEST_F(FireworksEmiterTest, ExplosionPlaysOncePerBurstAndNotWithoutSound) {
  struct Case {
    bool soundsSetting;
    bool withSound;
    int expected;
  };
  for (const Case c : {Case{true, true, 3}, Case{true, false, 0}, Case{false, true, 0}}) {
    auto emitter = placedEmitter(150);
    FakeAudioBackend& fake = startSounds(c.soundsSetting);
    // Three bursts of 40 fit in the pool of 150, so 120 particles fly whether or not a sound is
    // heard.
    for (int i = 0; i < 3; ++i) emitter->addParticlesOnBoard(c.withSound);
    EXPECT_EQ(explosions(fake), c.expected)
        << "setting " << c.soundsSetting << " withSound " << c.withSound;
    EXPECT_EQ(emitter->activeParticlesAnim().size(), 120u);
  }
}

TEST_F(FireworksEmiterTest, CompletionsAfterDisposalAreIgnored) {
  auto emitter = placedEmitter(150);
  int calls = 0;
  emitter->setDeadParticleCallback([&](const platform::Surface&, platform::Point) { ++calls; });
  emitter->addParticlesOnBoard(false);
  board->removeChild(emitter.get());
  EXPECT_TRUE(emitter->disposed());
  EXPECT_EQ(board->numChildren(), 2);
  // Twice the life time passes, so a completion that survived the disposal would have shown
  // itself.
  scheduler().runFor(ParticleFirework::LIFE_MS * 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(scheduler().pendingTimers(), 0u) << "the life timers went with the particles";
  // Generating after disposal has to leave the pool empty.
  emitter->generateParticles(distinctColors(3), 10, 10);
  EXPECT_TRUE(emitter->particlesAnim().empty());
}

}  // namespace
}  // namespace pimora
