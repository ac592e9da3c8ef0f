/*
 * Keeps a small pool of hidden particles and sends one off after a set number of requests.
 * generateParticles fills the pool, addParticlesOnBoard counts requests and launches the front
 * carrier, and the completion callback takes the carrier back and reports where it landed.
 */
#include "screens/boardScreen/emiters/BlinkEmiter.h"

#include <utility>

#include "platform/app/Context.h"

namespace pimora {
namespace {

/// Carriers are white (and hidden).
constexpr std::uint32_t kCarrierColor = 0xFFFFFF;

}  // namespace

BlinkEmiter::BlinkEmiter() = default;
BlinkEmiter::~BlinkEmiter() = default;

void BlinkEmiter::generateParticles(const ColorsArray& colorsArray, double particleSize,
                                    unsigned howManyParticles) {
  if (disposed()) return;
  // This check comes before the context is dereferenced, since deferred work returns here.
  if (_deferGeneration(colorsArray, particleSize, howManyParticles)) return;
  platform::Context& context = *_context();
  // Leaves room for the carriers in flight as well, as they return to this pool on landing.
  _particlesAnim.reserve(_particlesAnim.size() + _activeParticlesAnim.size() + CARRIERS_LENGTH);
  for (unsigned i = 0; i < CARRIERS_LENGTH; ++i) {
    auto carrier = std::make_shared<ParticleAnimNoMc>(context, particleSize);
    carrier->setCompleteCallBack(_completeCallBack());
    carrier->setStartPoint({0, 0});
    carrier->setColor(kCarrierColor);
    carrier->setVisible(false);
    _particlesAnim.push_back(std::move(carrier));
  }
  _reserveLists(CARRIERS_LENGTH);
}

void BlinkEmiter::addParticlesOnBoard(bool) {
  // Without a parent the request is not even counted.
  if (disposed() || !parent()) return;
  ++_counterDelay;
  // With a period of 3, two requests only count and the third launches a carrier.
  if (_counterDelay < _numberParticlesGeneratedByOnceClick || _particlesAnim.empty()) return;
  _counterDelay = 0;
  _emitFront(x(), y());
}

void BlinkEmiter::setDeadParticleCallback(BlinkLandedCallback callback) {
  if (disposed()) return;
  _blinkCompleteCallback = std::move(callback);
}

void BlinkEmiter::_particleAnimCompleteCallback(ParticleAnimAbstract* particle,
                                                platform::Point point) {
  if (disposed()) return;
  _land(particle, [this, point](ParticleAnimAbstract&) {
    if (_blinkCompleteCallback) _blinkCompleteCallback(point);
  });
}

void BlinkEmiter::dispose() {
  if (disposed()) return;
  _blinkCompleteCallback = nullptr;
  ParticlesEmiter::dispose();
}

}  // namespace pimora
