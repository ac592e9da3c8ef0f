#pragma once

#include <memory>

#include "screens/boardScreen/emiters/particles/ParticleAnimAbstract.h"

namespace pimora {

/// A small turned square that falls from the finger and lands 230 x k below where it started
/// (normal painting, invisible blink carriers, stamps). Constructed white and turned at random.
/// Drawn straight from its turned body, never from a bitmap cache (it turns every frame).
class ParticleAnimNoMc : public ParticleAnimAbstract {
 public:
  /// Fall distance in base units.
  static constexpr unsigned DISTANCE = 230;
  /// Fall acceleration in base units per frame squared.
  static constexpr double ACCELERATION = 0.9;

  explicit ParticleAnimNoMc(platform::Context& context, double size = 50);

  /// Turns the body to r x 360 degrees; the buffered image waits for the next colour.
  void randomRotation();
  /// Landing line y + 230 k, fall speed (30 + 15r) k, wind (2r - 1) k, spin 1 + 2r.
  void start() override;
  /// Accelerates, moves, spins; lands (callback) on the first frame with y at or past the line.
  void update() override;

  double speedX() const { return _speedX; }
  double speedY() const { return _speedY; }
  double speedRotation() const { return _speedRotation; }
  /// The landing line (stage y in the parent's coordinates).
  double scaledDistance() const { return _scaledDistance; }

 protected:
  /// For subclasses that draw their own body at construction: the fall set-up without the
  /// white square.
  struct NoSquareBody {};
  ParticleAnimNoMc(platform::Context& context, double size, NoSquareBody);

  unsigned _windSpeed = 2;
  unsigned _windSpeedHalf = 1;
  double _speedX = 0;
  double _speedY = 0;
  double _speedRotation = 0;
  double _scaledDistance = 0;
  double _scaledAcceleration = 0;
};

using ParticleAnimNoMcPtr = std::shared_ptr<ParticleAnimNoMc>;

}  // namespace pimora
