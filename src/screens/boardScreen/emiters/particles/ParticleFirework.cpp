/*
 * Throws a square outwards and moves it one step per update(), while a timer, not a position,
 * decides when the flight is over. start() sets the speeds and restarts the timer, whose handler
 * reports the end through _complete(). The same particle can be thrown again with start() until
 * dispose() drops the timer.
 */
#include "screens/boardScreen/emiters/particles/ParticleFirework.h"

#include <cmath>

#include "platform/app/Context.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

/// The firework falls eight times slower than a falling particle.
constexpr double kAccelerationDivisor = 8;
/// Upward kick in pixels (not scaled) added to every throw.
constexpr double kLift = 2;
/// Opacity lost per frame.
constexpr double kFade = 0.004;
/// Wind of a firework.
constexpr unsigned kFireworkWind = 6;

}  // namespace

ParticleFirework::ParticleFirework(platform::Context& context, double size)
    : ParticleAnimNoMc(context, size) {}

ParticleFirework::ParticleFirework(platform::Context& context, double size, NoSquareBody tag)
    : ParticleAnimNoMc(context, size, tag) {}

ParticleFirework::~ParticleFirework() = default;

void ParticleFirework::start() {
  const double k = ScaleManager::contentScaleFactor();
  platform::Random& random = _context.random();
  _windSpeed = kFireworkWind;
  _scaledAcceleration = ACCELERATION / kAccelerationDivisor * k;
  _speedRotation = 6 * random.next() + 1;
  const double speed = (6 * random.next() + 3) * k;
  const double phi = random.nextInt(360) * M_PI / 180;
  _speedX = speed * std::cos(phi);
  // With k = 1, a speed of 6 at 270 degrees gives -6 - 2 = -8, upwards; at 90 degrees it gives 6 -
  // 2 = 4, downwards.
  _speedY = speed * std::sin(phi) - kLift;
  setAlpha(1);
  if (_disposed) return;
  if (!_timer) {
    _timer = std::make_unique<platform::Timer>(_context.scheduler(), LIFE_MS);
    _timerConnection = _timer->onTimer().add([this] { _timerHandler(); });
  }
  _timer->reset();
  _timer->start();
}

void ParticleFirework::update() {
  _speedY += _scaledAcceleration;
  _speedX *= DRIFT_KEPT;
  setY(y() + _speedY);
  setX(x() + _speedX);
  _bitmap->setRotation(_bitmap->rotation() + _speedRotation);
  // Starting from 1, the opacity would reach 0 after 1 / 0.004 = 250 updates.
  setAlpha(alpha() - kFade);
}

void ParticleFirework::dispose() {
  if (_disposed) return;
  _timerConnection.disconnect();
  if (_timer) _timer->stop();
  _timer.reset();
  ParticleAnimNoMc::dispose();
}

void ParticleFirework::_timerHandler() {
  // Stopped before completing, because the callback may call start() for a new flight, which a
  // stop afterwards would cut short.
  _timer->stop();
  _complete();
}

}  // namespace pimora
