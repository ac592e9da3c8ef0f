#pragma once

#include <memory>

#include "platform/core/Connection.h"
#include "platform/core/Scheduler.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"

namespace pimora {

/// A square thrown outwards that falls slowly, fades, and dies when its 3000 ms life timer
/// fires (fireworks). It has no landing line.
class ParticleFirework : public ParticleAnimNoMc {
 public:
  /// Life of one flight in milliseconds.
  static constexpr double LIFE_MS = 3000;

  explicit ParticleFirework(platform::Context& context, double size = 50);
  ~ParticleFirework() override;

  /// Throws the particle in a random whole-degree direction, opacity back to 1, and starts
  /// the life timer from zero (created on the first start).
  void start() override;
  /// Falls slowly, slows its drift, spins the body and fades by 0.004.
  void update() override;
  /// Also stops and drops the life timer.
  void dispose() override;

  /// The life timer; null before the first start.
  const platform::Timer* timer() const { return _timer.get(); }

 protected:
  /// Shared construction for the star, which draws its own body.
  ParticleFirework(platform::Context& context, double size, NoSquareBody);
  /// Part of the drift kept from one frame to the next.
  static constexpr double DRIFT_KEPT = 0.999;
  /// Life timer fired: stop it and complete.
  void _timerHandler();

  std::unique_ptr<platform::Timer> _timer;
  platform::Connection _timerConnection;
};

using ParticleFireworkPtr = std::shared_ptr<ParticleFirework>;

}  // namespace pimora
