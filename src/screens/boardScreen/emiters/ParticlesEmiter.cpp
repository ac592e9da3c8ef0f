/*
 * Runs falling particles through a cycle between two lists: the pool, from whose front a request
 * takes them, and the flight list, which the frame pass advances. A particle that completes calls
 * back into the emitter, and _land returns it to the back of the pool before its image goes to the
 * dead-particle callback, so the same objects are used again. Generation needs a context and a
 * parent, so earlier requests wait in _pending until _init. _busy counts the frame passes and
 * landings now running, and _releaseParticles reads it to decide whether particles must be held a
 * little longer.
 */
#include "screens/boardScreen/emiters/ParticlesEmiter.h"

#include <cmath>
#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

ParticlesEmiter::ParticlesEmiter() = default;

ParticlesEmiter::~ParticlesEmiter() {
  // Particles may outlive the emitter in a parent: they must not call back into it.
  for (const ParticlePtr& particle : _particlesAnim) particle->setCompleteCallBack(nullptr);
  for (const ParticlePtr& particle : _activeParticlesAnim) particle->setCompleteCallBack(nullptr);
}

void ParticlesEmiter::generateParticles(const ColorsArray& colorsArray, double particleSize,
                                        unsigned howManyParticles) {
  if (disposed() || colorsArray.empty()) return;
  if (_deferGeneration(colorsArray, particleSize, howManyParticles)) return;
  platform::Context& context = *_context();
  _particlesAnim.reserve(_particlesAnim.size() + _activeParticlesAnim.size() + howManyParticles);
  for (unsigned i = 0; i < howManyParticles; ++i) {
    auto particle = std::make_shared<ParticleAnimNoMc>(context, particleSize);
    particle->setStartPoint(_randomStartPoint());
    particle->setColor(
        colorsArray[PaletteGenerator::getRandomColor(colorsArray, context.random())]);
    particle->setCompleteCallBack(_completeCallBack());
    _particlesAnim.push_back(std::move(particle));
  }
  _reserveLists(howManyParticles);
}

void ParticlesEmiter::updateColor(const ColorsArray& colors) {
  if (disposed() || colors.empty()) return;
  // The last entry of a longer list is never picked: four colours give a period of 3, so particles
  // take entries 0, 1, 2, 0, 1 and so on. The one-entry case is set apart because a period of 0
  // would make the modulo below invalid.
  const std::size_t period = colors.size() > 1 ? colors.size() - 1 : 1;
  for (std::size_t i = 0; i < _particlesAnim.size(); ++i) {
    _particlesAnim[i]->setColor(colors[i % period]);
  }
  for (std::size_t i = 0; i < _activeParticlesAnim.size(); ++i) {
    _activeParticlesAnim[i]->setColor(colors[i % period]);
  }
}

void ParticlesEmiter::addParticlesOnBoard(bool) {
  if (disposed() || !parent()) return;
  for (unsigned i = 0; i < _numberParticlesGeneratedByOnceClick; ++i) {
    if (_particlesAnim.empty()) return;
    // Read before _emitFront, which moves the front pointer out of the pool.
    const platform::Point start = _particlesAnim.front()->startPoint();
    _emitFront(x() + start.x, y() + start.y);
  }
}

void ParticlesEmiter::setDeadParticleCallback(DeadParticleCallback callback) {
  if (disposed()) return;
  _particleCompleteCallback = std::move(callback);
}

void ParticlesEmiter::setNumberParticlesGeneratedByOnceClick(double number) {
  // 2.7 gives 2 and 0.5 gives 0; NaN fails the comparison and gives 0 as well.
  _numberParticlesGeneratedByOnceClick = number >= 1 ? static_cast<unsigned>(number) : 0;
}

void ParticlesEmiter::dispose() {
  if (disposed()) return;
  // Both lists are gathered here and emptied before the particles are disposed, so a completion
  // raised by that disposal finds nothing in flight, and a frame pass still running ends at its
  // next size check.
  std::vector<ParticlePtr> all = std::move(_particlesAnim);
  all.insert(all.end(), _activeParticlesAnim.begin(), _activeParticlesAnim.end());
  for (const ParticlePtr& particle : _activeParticlesAnim) particle->removeFromParent();
  _particlesAnim.clear();
  _activeParticlesAnim.clear();
  _particleCompleteCallback = nullptr;
  _pending.clear();
  _releaseParticles(std::move(all));
  Activity::dispose();
}

void ParticlesEmiter::_init() {
  // Must come before the replay below, whose start points are scaled by _range. A content scale of
  // 1.5 gives 63.
  _range = static_cast<unsigned>(RANGE * ScaleManager::contentScaleFactor());
  if (parent()) _index = parent()->getChildIndex(this) + 1;
  Activity::_init();
  // Taken out first, so that a request deferred again during the replay goes into _pending and not
  // into the list being walked.
  std::vector<PendingGeneration> pending = std::move(_pending);
  _pending.clear();
  for (const PendingGeneration& request : pending) {
    generateParticles(request.colors, request.size, request.count);
  }
}

void ParticlesEmiter::_addEventListeners() {
  if (platform::Context* context = _context()) {
    _connections += context->scheduler().onFrame().add([this] { _enterFrameHandler(); });
  }
  Activity::_addEventListeners();
}

void ParticlesEmiter::_particleAnimCompleteCallback(ParticleAnimAbstract* particle,
                                                    platform::Point point) {
  if (disposed()) return;
  _land(particle, [this, point](ParticleAnimAbstract& landed) {
    if (!_particleCompleteCallback) return;
    if (const platform::Surface* image = landed.bufferedBitmapData()) {
      _particleCompleteCallback(*image, point);
    }
  });
}

void ParticlesEmiter::_enterFrameHandler() {
  // A completion may drop the last owner of the emitter, yet _busy is still written after the
  // loop.
  const auto keepSelf = weak_from_this().lock();
  ++_busy;
  // Walked by index with the size read again each turn, since landings erase entries and a
  // callback may append new ones, which could invalidate iterators.
  for (std::size_t i = 0; i < _activeParticlesAnim.size(); ++i) {
    // A copy of the pointer, because a landing moves the list's own one away while update() is
    // still running.
    const ParticlePtr particle = _activeParticlesAnim[i];
    particle->update();
  }
  --_busy;
}

platform::Context* ParticlesEmiter::_context() const {
  return stage() ? stage()->context() : nullptr;
}

platform::Point ParticlesEmiter::_randomStartPoint() {
  platform::Random& random = _context()->random();
  const double u = 2 * random.next() - 1;
  const double v = 2 * random.next() - 1;
  const double d = random.next() * _range;
  // Dividing by l leaves only the direction of (u, v): 0.3 and 0.4 with d = 21 give l = 0.5 and
  // the point (12.6, 16.8), 21 pixels out. As d is drawn evenly, points lie denser towards the
  // centre.
  const double l = std::sqrt(u * u + v * v);
  if (l == 0) return {0, 0};
  return {u * d / l, v * d / l};
}

ParticleCompleteCallback ParticlesEmiter::_completeCallBack() {
  // Captures a bare pointer because the emitter owns its particles and a shared one would form a
  // cycle; the destructor clears the callback for the same reason.
  return [this](ParticleAnimAbstract* particle, platform::Point point) {
    _particleAnimCompleteCallback(particle, point);
  };
}

// Needs a non-empty pool and a parent, both checked by addParticlesOnBoard.
void ParticlesEmiter::_emitFront(double px, double py) {
  ParticlePtr particle = std::move(_particlesAnim.front());
  _particlesAnim.erase(_particlesAnim.begin());
  particle->setPosition(px, py);
  // Listed before start() and the insertion, so that a completion raised by either would find the
  // particle in flight.
  _activeParticlesAnim.push_back(particle);
  particle->start();
  parent()->addChildAt(particle, _index);
}

int ParticlesEmiter::_activeIndexOf(const ParticleAnimAbstract* particle) const {
  for (std::size_t i = 0; i < _activeParticlesAnim.size(); ++i) {
    if (_activeParticlesAnim[i].get() == particle) return static_cast<int>(i);
  }
  return -1;
}

void ParticlesEmiter::_reserveLists(std::size_t added) {
  // Each list gets room for the total, as all particles may gather in either one: 100 pooled and
  // 50 in flight reserve 150 in both. Call it after the new particles are in the pool, or they are
  // not counted.
  const std::size_t owned = _particlesAnim.size() + _activeParticlesAnim.size();
  _particlesAnim.reserve(owned);
  _activeParticlesAnim.reserve(owned);
  // Particles in flight are children of the emitter's parent: keep room for the new ones.
  if (parent()) parent()->reserveChildren(added);
}

void ParticlesEmiter::_releaseParticles(std::vector<ParticlePtr> particles) {
  for (const ParticlePtr& particle : particles) particle->dispose();
  // With no handler running, the particles are let go when the parameter goes out of scope.
  if (_busy == 0 || particles.empty()) return;
  // A particle may be inside its own completion right now: keep it alive until the
  // running handlers have returned.
  if (platform::Context* context = _context()) {
    context->scheduler()
        .setTimeout(0, [held = std::move(particles)]() mutable { held.clear(); })
        .release();
  } else {
    _releasedLater.insert(_releasedLater.end(), particles.begin(), particles.end());
  }
}

bool ParticlesEmiter::_deferGeneration(const ColorsArray& colors, double size, unsigned count) {
  // Both are needed: the context supplies the random draws, the parent holds the emitted
  // particles.
  if (_context() && parent()) return false;
  _pending.push_back({colors, size, count});
  return true;
}

}  // namespace pimora
