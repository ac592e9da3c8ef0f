#pragma once

#include <memory>

#include "screens/boardScreen/emiters/ParticlesEmiter.h"

namespace pimora {

/// Fireworks over a finished picture: a pool of firework squares and stars, each burst with
/// one "explosion1". Each generation replaces the pool; nothing is stamped.
class FireworksEmiter : public ParticlesEmiter {
 public:
  /// Name of the sound played once per burst.
  static constexpr const char* EXPLOSION_SOUND = "explosion1";
  /// Side of a star in base units.
  static constexpr double STAR_SIZE = 30;

  FireworksEmiter();
  ~FireworksEmiter() override;

  /// Replaces the pool with howManyParticles new particles: 8 in 10 a firework square of
  /// particleSize, otherwise a star of 30 k pixels; start points, colours and callbacks as
  /// the base gives them. Particles in flight stay in flight and join the new pool when they
  /// die; the replaced ones are released. An empty list does nothing.
  void generateParticles(const ColorsArray& colorsArray, double particleSize = 50,
                         unsigned howManyParticles = 150) override;
  /// Plays "explosion1" once when withSound is true, then emits as the base.
  void addParticlesOnBoard(bool withSound = true) override;
};

using FireworksEmiterPtr = std::shared_ptr<FireworksEmiter>;

}  // namespace pimora
