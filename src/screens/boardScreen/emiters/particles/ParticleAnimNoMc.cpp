#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"

#include "platform/app/Context.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {

ParticleAnimNoMc::ParticleAnimNoMc(platform::Context& context, double size)
    : ParticleAnimNoMc(context, size, NoSquareBody{}) {
  ParticleAnimNoMc::_drawBody(0xFFFFFF);
}

ParticleAnimNoMc::ParticleAnimNoMc(platform::Context& context, double size, NoSquareBody)
    : ParticleAnimAbstract(context, size) {
  randomRotation();
  _scaledAcceleration = ACCELERATION * ScaleManager::contentScaleFactor();
  // No bitmap cache: the body turns every frame of the flight, so a cache of the particle
  // would be redrawn every frame; the renderer draws the small turned body directly.
}

void ParticleAnimNoMc::randomRotation() { _bitmap->setRotation(_context.random().next() * 360); }

void ParticleAnimNoMc::start() {
  const double k = ScaleManager::contentScaleFactor();
  platform::Random& random = _context.random();
  _scaledDistance = y() + DISTANCE * k;
  _speedY = (30 + 15 * random.next()) * k;
  _speedX = (random.next() * _windSpeed - _windSpeedHalf) * k;
  _speedRotation = 1 + 2 * random.next();
}

void ParticleAnimNoMc::update() {
  _speedY += _scaledAcceleration;
  setY(y() + _speedY);
  setX(x() + _speedX);
  _bitmap->setRotation(_bitmap->rotation() + _speedRotation);
  if (y() >= _scaledDistance) _complete();
}

}  // namespace pimora
