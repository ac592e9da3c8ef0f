/*
 * Builds a mixed pool of firework squares and stars and plays a sound ahead of each burst, leaving
 * emission, flight and landing to ParticlesEmiter. A generation swaps the inherited pool for a new
 * one, while particles in flight stay in the inherited flight list. A request made before there is
 * a context and a parent is stored, and the base set-up replays it through the virtual
 * generateParticles, so it arrives here again.
 */
#include "screens/boardScreen/emiters/FireworksEmiter.h"

#include <utility>
#include <vector>

#include "platform/app/Context.h"
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"
#include "screens/boardScreen/emiters/particles/ParticleFirework.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"

namespace pimora {
namespace {

/// Out of 10 draws, those below this make a firework square; the rest make stars.
constexpr int kFireworkChances = 8;

}  // namespace

FireworksEmiter::FireworksEmiter() = default;
FireworksEmiter::~FireworksEmiter() = default;

void FireworksEmiter::generateParticles(const ColorsArray& colorsArray, double particleSize,
                                        unsigned howManyParticles) {
  if (disposed() || colorsArray.empty()) return;
  if (_deferGeneration(colorsArray, particleSize, howManyParticles)) return;
  platform::Context& context = *_context();
  platform::Random& random = context.random();
  const double starSize = STAR_SIZE * ScaleManager::contentScaleFactor();
  std::vector<ParticlePtr> replaced = std::move(_particlesAnim);
  _particlesAnim.clear();
  // Leaves room for the particles in flight too, since they come back to this pool when they land.
  _particlesAnim.reserve(_activeParticlesAnim.size() + howManyParticles);
  for (unsigned i = 0; i < howManyParticles; ++i) {
    // For draws in [0, 1), 0.79 gives 7 and a square, 0.8 gives 8 and a star.
    const int c = static_cast<int>(10 * random.next());
    ParticlePtr particle;
    if (c < kFireworkChances) {
      particle = std::make_shared<ParticleFirework>(context, particleSize);
    } else {
      particle = std::make_shared<ParticleBlink>(context, starSize);
    }
    particle->setStartPoint(_randomStartPoint());
    particle->setColor(colorsArray[PaletteGenerator::getRandomColor(colorsArray, random)]);
    particle->setCompleteCallBack(_completeCallBack());
    _particlesAnim.push_back(std::move(particle));
  }
  _reserveLists(howManyParticles);
  _releaseParticles(std::move(replaced));
}

void FireworksEmiter::addParticlesOnBoard(bool withSound) {
  if (disposed()) return;
  // Heard even when the pool is empty or there is no parent, as only the base call below checks
  // those.
  if (withSound) SoundsManager::playSound(EXPLOSION_SOUND);
  ParticlesEmiter::addParticlesOnBoard(withSound);
}

}  // namespace pimora
