#pragma once

#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"
#include "screens/boardScreen/emiters/particles/ParticleSpray.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/view/Activity.h"

namespace pimora {

namespace platform {
class Context;
}

/// Keeps a first-in-first-out pool of spray puffs and puts them on the board exactly at its
/// position: a fractional per-request number n gives ceil(n) puffs per request. Puffs land on
/// their first update and go to the dead-particle callback. Shows nothing itself.
class SprayEmiter : public Activity {
 public:
  /// Number of puffs one generation makes.
  static constexpr unsigned PARTICLES_LENGTH = 6;

  SprayEmiter();
  ~SprayEmiter() override;

  /// Appends 6 puffs of particleSize base units drawn from colorsArray, each coloured with a
  /// random entry and given the current per-request number as its dot factor. An empty list
  /// does nothing; before the emitter is on screen the work waits until it is.
  void generateParticles(const ColorsArray& colorsArray, double particleSize = 50);
  /// Gives every puff the whole list to draw its dots from, then recolours them as the
  /// particle emitter does (entry i mod (n - 1)), which redraws them with their current dot
  /// factor. Puffs already drawn from the list with their dot factor keep their dots. An empty
  /// list does nothing.
  void updateColor(const ColorsArray& colors);
  /// Emits ceil(numberParticlesGeneratedByOnceClick) puffs from the front of the pool (as many
  /// as it holds) at the emitter's position. The flag is not used.
  void addParticlesOnBoard(bool withSound = true);

  /// Sets the function called for each landed puff (none: nothing is called).
  void setDeadParticleCallback(DeadParticleCallback callback);
  /// Puffs per request (rounded up when emitting); also the puffs' dot factor, which is
  /// passed to every puff at once and shows at the next updateColor.
  double numberParticlesGeneratedByOnceClick() const {
    return _numberParticlesGeneratedByOnceClick;
  }
  void setNumberParticlesGeneratedByOnceClick(double number);

  /// The pool, front first.
  const std::vector<ParticleSprayPtr>& particlesAnim() const { return _particlesAnim; }
  /// The puffs in flight, in order of emission.
  const std::vector<ParticleSprayPtr>& activeParticlesAnim() const { return _activeParticlesAnim; }
  /// Depth in the parent at which emitted puffs are inserted.
  int index() const { return _index; }

  /// Disposes every puff (taking those in flight off the board), drops the lists and the
  /// callback and stops the frame pass. A second call does nothing; completions that arrive
  /// later are ignored.
  void dispose() override;

 protected:
  /// Fixes the insertion depth, then runs any generation that was waiting.
  void _init() override;
  /// Also starts the frame pass.
  void _addEventListeners() override;
  /// Takes a landed puff back: out of the flight list, to the back of the pool, off the
  /// board, then the dead-particle callback. Ignored once disposed.
  void _particleAnimCompleteCallback(ParticleAnimAbstract* particle, platform::Point point);
  /// Advances the puffs in flight; one that lands is removed at once, so the one that takes
  /// its position waits for the next frame.
  void _enterFrameHandler();

  /// The context of the stage the emitter is on; null while detached.
  platform::Context* _context() const;
  /// Releases puffs; while a callback or the frame pass runs, only after it returned.
  void _releaseParticles(std::vector<ParticleSprayPtr> particles);

  double _numberParticlesGeneratedByOnceClick = 0;
  DeadParticleCallback _particleCompleteCallback;
  int _index = 0;
  std::vector<ParticleSprayPtr> _particlesAnim;
  std::vector<ParticleSprayPtr> _activeParticlesAnim;
  /// Depth of running frame passes and landings.
  int _busy = 0;

 private:
  /// A generation asked for before the emitter was on screen.
  struct PendingGeneration {
    ColorsArray colors;
    double size;
  };
  std::vector<PendingGeneration> _pending;
  /// Released puffs kept until the emitter goes, when no scheduler could hold them.
  std::vector<ParticleSprayPtr> _releasedLater;
};

using SprayEmiterPtr = std::shared_ptr<SprayEmiter>;

}  // namespace pimora
