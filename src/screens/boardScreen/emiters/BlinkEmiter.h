#pragma once

#include <functional>
#include <memory>

#include "platform/core/Geometry.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"

namespace pimora {

/// Receives the landing point of a blink carrier (in the emitter's parent's coordinates).
using BlinkLandedCallback = std::function<void(platform::Point)>;

/// Now and then drops an invisible white carrier that falls like a grain; where it lands the
/// board places a twinkling blink. numberParticlesGeneratedByOnceClick is the number of
/// requests per carrier.
class BlinkEmiter : public ParticlesEmiter {
 public:
  /// Number of carriers one generation makes.
  static constexpr unsigned CARRIERS_LENGTH = 5;

  BlinkEmiter();
  ~BlinkEmiter() override;

  /// Appends 5 hidden white carriers of particleSize base units with start point (0, 0); the
  /// colour list and the count are not used. Before the emitter is on screen the work waits
  /// until it is.
  void generateParticles(const ColorsArray& colorsArray = {}, double particleSize = 5,
                         unsigned howManyParticles = 0) override;
  /// Counts the request; once the count reaches the period, the front carrier starts exactly
  /// at the emitter's position and the count goes back to 0. With an empty pool nothing is
  /// emitted and the count is kept, so the next request tries again.
  void addParticlesOnBoard(bool withSound = true) override;
  /// Sets the function called with each carrier's landing point (none: nothing is called).
  void setDeadParticleCallback(BlinkLandedCallback callback);

  /// Requests counted since the last carrier.
  unsigned counterDelay() const { return _counterDelay; }

  /// Also drops the landing-point callback.
  void dispose() override;

 protected:
  /// Takes a landed carrier back (off the board, to the back of the pool, out of the flight
  /// list), then calls the callback with the point. Ignored once disposed.
  void _particleAnimCompleteCallback(ParticleAnimAbstract* particle,
                                     platform::Point point) override;

  unsigned _counterDelay = 0;
  BlinkLandedCallback _blinkCompleteCallback;
};

using BlinkEmiterPtr = std::shared_ptr<BlinkEmiter>;

}  // namespace pimora
