/*
 * Cycles spray puffs between a pool and a flight list, much as ParticlesEmiter does for its
 * particles, but emits them at the emitter's own position without scatter. A request moves puffs
 * from the front of the pool into flight, the frame pass updates them, and each completion puts
 * its puff at the back of the pool before reporting the image. The per-request number stays
 * fractional because it also goes to the puffs themselves. _busy marks running passes and
 * landings, during which released puffs are kept alive.
 */
#include "screens/boardScreen/emiters/SprayEmiter.h"

#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"

namespace pimora {

SprayEmiter::SprayEmiter() = default;

SprayEmiter::~SprayEmiter() {
  // Puffs may outlive the emitter in a parent: they must not call back into it.
  for (const ParticleSprayPtr& spray : _particlesAnim) spray->setCompleteCallBack(nullptr);
  for (const ParticleSprayPtr& spray : _activeParticlesAnim) spray->setCompleteCallBack(nullptr);
}

void SprayEmiter::generateParticles(const ColorsArray& colorsArray, double particleSize) {
  if (disposed() || colorsArray.empty()) return;
  platform::Context* context = _context();
  if (!context || !parent()) {
    // Keeps a copy of the colours, so the caller's list need not last until _init replays the
    // request.
    _pending.push_back({colorsArray, particleSize});
    return;
  }
  // Both lists get room for the total, since puffs move between them and all may end up in either.
  const std::size_t owned = _particlesAnim.size() + _activeParticlesAnim.size() + PARTICLES_LENGTH;
  _particlesAnim.reserve(owned);
  _activeParticlesAnim.reserve(owned);
  // Puffs in flight are children of the emitter's parent: keep room for all of them.
  parent()->reserveChildren(PARTICLES_LENGTH);
  for (unsigned i = 0; i < PARTICLES_LENGTH; ++i) {
    auto spray = std::make_shared<ParticleSpray>(*context, particleSize, colorsArray);
    spray->setStartPoint({0, 0});
    spray->setColor(colorsArray[PaletteGenerator::getRandomColor(colorsArray, context->random())]);
    spray->setVisible(true);
    // Later changes reach the puff through the setter, which passes the number on to both lists.
    spray->setNumberParticlesGeneratedByOnceClick(_numberParticlesGeneratedByOnceClick);
    spray->setCompleteCallBack([this](ParticleAnimAbstract* particle, platform::Point point) {
      _particleAnimCompleteCallback(particle, point);
    });
    _particlesAnim.push_back(std::move(spray));
  }
}

void SprayEmiter::updateColor(const ColorsArray& colors) {
  if (disposed() || colors.empty()) return;
  const std::size_t period = colors.size() > 1 ? colors.size() - 1 : 1;
  for (const auto* list : {&_particlesAnim, &_activeParticlesAnim}) {
    // The index restarts for each list, so the first puff in flight takes entry 0 just as the
    // first pooled one does.
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->recolour(colors, colors[i % period]);
  }
}

void SprayEmiter::addParticlesOnBoard(bool) {
  if (disposed() || !parent()) return;
  // Comparing with the fractional number rounds up: 2.5 lets i = 0, 1 and 2 through, so three
  // puffs leave. Zero, a negative number or NaN emits none.
  for (unsigned i = 0; i < _numberParticlesGeneratedByOnceClick; ++i) {
    if (_particlesAnim.empty()) return;
    ParticleSprayPtr spray = std::move(_particlesAnim.front());
    _particlesAnim.erase(_particlesAnim.begin());
    spray->setPosition(x(), y());
    // Listed before start() and the insertion, so that a completion raised by either would find
    // the puff in flight.
    _activeParticlesAnim.push_back(spray);
    spray->start();
    parent()->addChildAt(spray, _index);
  }
}

void SprayEmiter::setDeadParticleCallback(DeadParticleCallback callback) {
  if (disposed()) return;
  _particleCompleteCallback = std::move(callback);
}

void SprayEmiter::setNumberParticlesGeneratedByOnceClick(double number) {
  _numberParticlesGeneratedByOnceClick = number;
  for (const ParticleSprayPtr& spray : _particlesAnim) {
    spray->setNumberParticlesGeneratedByOnceClick(number);
  }
  for (const ParticleSprayPtr& spray : _activeParticlesAnim) {
    spray->setNumberParticlesGeneratedByOnceClick(number);
  }
}

void SprayEmiter::dispose() {
  if (disposed()) return;
  // The lists are emptied before the puffs are disposed, so a completion raised meanwhile matches
  // nothing and a running frame pass stops at its next size check.
  std::vector<ParticleSprayPtr> all = std::move(_particlesAnim);
  all.insert(all.end(), _activeParticlesAnim.begin(), _activeParticlesAnim.end());
  for (const ParticleSprayPtr& spray : _activeParticlesAnim) spray->removeFromParent();
  _particlesAnim.clear();
  _activeParticlesAnim.clear();
  _particleCompleteCallback = nullptr;
  _pending.clear();
  _releaseParticles(std::move(all));
  Activity::dispose();
}

void SprayEmiter::_init() {
  // One above the emitter's own depth: an emitter at 3 inserts puffs at 4. It is read once here
  // and not followed if the emitter is moved later.
  if (parent()) _index = parent()->getChildIndex(this) + 1;
  Activity::_init();
  std::vector<PendingGeneration> pending = std::move(_pending);
  // Emptied explicitly, as a moved-from vector has no guaranteed content, and a request deferred
  // again during the replay must start from an empty list.
  _pending.clear();
  for (const PendingGeneration& request : pending) generateParticles(request.colors, request.size);
}

void SprayEmiter::_addEventListeners() {
  if (platform::Context* context = _context()) {
    _connections += context->scheduler().onFrame().add([this] { _enterFrameHandler(); });
  }
  Activity::_addEventListeners();
}

void SprayEmiter::_particleAnimCompleteCallback(ParticleAnimAbstract* particle,
                                                platform::Point point) {
  if (disposed()) return;
  std::size_t at = 0;
  while (at < _activeParticlesAnim.size() && _activeParticlesAnim[at].get() != particle) ++at;
  // A completion from a puff that is not in flight, such as a second one for the same landing,
  // changes nothing.
  if (at == _activeParticlesAnim.size()) return;
  // The callback below may drop the last owner of the emitter, while _busy still has to be lowered
  // afterwards.
  const auto keepSelf = weak_from_this().lock();
  ++_busy;
  ParticleSprayPtr landed = std::move(_activeParticlesAnim[at]);
  _activeParticlesAnim.erase(_activeParticlesAnim.begin() + static_cast<std::ptrdiff_t>(at));
  landed->removeFromParent();
  // Pooled before the callback runs, so a callback that requests puffs can already emit this one
  // again.
  _particlesAnim.push_back(landed);
  if (_particleCompleteCallback) {
    if (const platform::Surface* image = landed->bufferedBitmapData()) {
      _particleCompleteCallback(*image, point);
    }
  }
  --_busy;
}

void SprayEmiter::_enterFrameHandler() {
  const auto keepSelf = weak_from_this().lock();
  ++_busy;
  // Landing erases the current entry while i still advances. With A, B and C in flight and each
  // landing on its first update, A goes at i = 0, B slides to 0, C goes at i = 1, and B lands in
  // the next frame.
  for (std::size_t i = 0; i < _activeParticlesAnim.size(); ++i) {
    // Holds the puff through its own update(), during which the landing moves the list's pointer
    // away.
    const ParticleSprayPtr spray = _activeParticlesAnim[i];
    spray->update();
  }
  --_busy;
}

platform::Context* SprayEmiter::_context() const { return stage() ? stage()->context() : nullptr; }

void SprayEmiter::_releaseParticles(std::vector<ParticleSprayPtr> particles) {
  // Disposed at once in either case; only the destruction of the objects waits when _busy is above
  // 0.
  for (const ParticleSprayPtr& spray : particles) spray->dispose();
  if (_busy == 0 || particles.empty()) return;
  // A puff may be inside its own completion right now: keep it alive until the running
  // handlers have returned.
  if (platform::Context* context = _context()) {
    context->scheduler()
        .setTimeout(0, [held = std::move(particles)]() mutable { held.clear(); })
        .release();
  } else {
    _releasedLater.insert(_releasedLater.end(), particles.begin(), particles.end());
  }
}

}  // namespace pimora
