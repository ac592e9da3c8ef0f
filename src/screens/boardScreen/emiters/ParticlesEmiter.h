#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/view/Activity.h"

namespace pimora {

namespace platform {
class Context;
}

/// Receives a landed particle: its buffered image and the top-left point (in the emitter's
/// parent's coordinates) at which that image is to be stamped.
using DeadParticleCallback = std::function<void(const platform::Surface&, platform::Point)>;

/// Keeps a first-in-first-out pool of falling particles, puts some of them into its parent
/// on each request, advances those in flight once per frame and hands each landed one to
/// the dead-particle callback. Shows nothing itself. Nothing is allocated per request or
/// per frame once the pool exists.
class ParticlesEmiter : public Activity {
 public:
  using ParticlePtr = ParticleAnimNoMcPtr;

  ParticlesEmiter();
  ~ParticlesEmiter() override;

  /// Appends howManyParticles particles of particleSize base units to the pool, each with
  /// its start point and a random entry of colorsArray. An empty list does nothing. Called
  /// before the emitter is on screen, the work waits until it is.
  virtual void generateParticles(const ColorsArray& colorsArray, double particleSize = 50,
                                 unsigned howManyParticles = 150);
  /// Recolours every particle, pool first, then those in flight: the i-th of each list
  /// takes entry i mod (n - 1) (entry 0 for a one-entry list). An empty list does nothing.
  virtual void updateColor(const ColorsArray& colors);
  /// Emits up to numberParticlesGeneratedByOnceClick particles from the front of the pool
  /// at the emitter's position plus their start points, just above the emitter's depth.
  /// withSound matters to the fireworks only.
  virtual void addParticlesOnBoard(bool withSound = true);

  /// Sets the function called for each landed particle (none: nothing is called).
  void setDeadParticleCallback(DeadParticleCallback callback);
  /// Particles per request; a fractional value is truncated, a negative one counts as 0.
  unsigned numberParticlesGeneratedByOnceClick() const {
    return _numberParticlesGeneratedByOnceClick;
  }
  void setNumberParticlesGeneratedByOnceClick(double number);

  /// The pool, front first.
  const std::vector<ParticlePtr>& particlesAnim() const { return _particlesAnim; }
  /// The particles in flight, in order of emission.
  const std::vector<ParticlePtr>& activeParticlesAnim() const { return _activeParticlesAnim; }
  /// Radius of the start-point disc in pixels: trunc(42 k), fixed when placed (0 before).
  unsigned range() const { return _range; }
  /// Depth in the parent at which emitted particles are inserted.
  int index() const { return _index; }

  /// Disposes every particle (taking those in flight off the board), drops the lists and
  /// the callback and stops the frame pass. A second call does nothing; completions that
  /// arrive later are ignored.
  void dispose() override;

 protected:
  /// Radius of the start-point disc in base units.
  static constexpr double RANGE = 42;

  /// Fixes the range and the insertion depth, then runs any generation that was waiting.
  void _init() override;
  /// Also starts the frame pass.
  void _addEventListeners() override;
  /// Takes a landed particle back: out of the flight list, to the back of the pool, off the
  /// board, then the dead-particle callback. Ignored once disposed.
  virtual void _particleAnimCompleteCallback(ParticleAnimAbstract* particle, platform::Point point);
  /// Advances the particles in flight; one that lands is removed at once, so the one that
  /// takes its position waits for the next frame.
  void _enterFrameHandler();

  /// The context of the stage the emitter is on; null while detached.
  platform::Context* _context() const;
  /// A point at distance r x range in the direction of a point uniform in the unit square.
  platform::Point _randomStartPoint();
  /// The completion callback given to every particle of this emitter.
  ParticleCompleteCallback _completeCallBack();
  /// Moves the particle from the front of the pool into flight at (x, y): start, insert.
  void _emitFront(double x, double y);
  /// Index of the particle in the flight list, or -1.
  int _activeIndexOf(const ParticleAnimAbstract* particle) const;
  /// Takes a particle that landed out of flight, off the board and back to the end of the
  /// pool, then hands it to `report`; nothing when it was not in flight. The emitter stays
  /// alive and its lists stay unreleased while `report` runs.
  template <typename Report>
  void _land(ParticleAnimAbstract* particle, Report&& report) {
    const int at = _activeIndexOf(particle);
    if (at < 0) return;
    const auto keepSelf = weak_from_this().lock();
    ++_busy;
    ParticlePtr landed = std::move(_activeParticlesAnim[at]);
    _activeParticlesAnim.erase(_activeParticlesAnim.begin() + at);
    landed->removeFromParent();
    _particlesAnim.push_back(landed);
    report(*landed);
    --_busy;
  }
  /// Reserves room in both lists for every particle the emitter owns, and room for the
  /// `added` new ones among the parent's children.
  void _reserveLists(std::size_t added);
  /// Releases particles; while a callback or the frame pass runs, only after it returned.
  void _releaseParticles(std::vector<ParticlePtr> particles);
  /// Before the emitter is on screen: keeps the request for the set-up and returns true.
  bool _deferGeneration(const ColorsArray& colors, double size, unsigned count);

  unsigned _range = 0;
  unsigned _numberParticlesGeneratedByOnceClick = 0;
  DeadParticleCallback _particleCompleteCallback;
  int _index = 0;
  std::vector<ParticlePtr> _particlesAnim;
  std::vector<ParticlePtr> _activeParticlesAnim;
  /// Depth of running frame passes and landings.
  int _busy = 0;

 private:
  /// A generation asked for before the emitter was on screen.
  struct PendingGeneration {
    ColorsArray colors;
    double size;
    unsigned count;
  };
  std::vector<PendingGeneration> _pending;
  /// Released particles kept until the emitter goes, when no scheduler could hold them.
  std::vector<ParticlePtr> _releasedLater;
};

using ParticlesEmiterPtr = std::shared_ptr<ParticlesEmiter>;

}  // namespace pimora
