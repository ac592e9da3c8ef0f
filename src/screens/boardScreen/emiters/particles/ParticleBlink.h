#pragma once

#include <memory>

#include "screens/boardScreen/emiters/particles/ParticleFirework.h"

namespace pimora {

/// A star (art piece "Star") that flies like a firework particle but spins as a whole and
/// does not fade. Colouring does not change its look and it has no buffered image.
class ParticleBlink : public ParticleFirework {
 public:
  /// A star filling a square of side `size` pixels (already scaled by the caller), centred.
  explicit ParticleBlink(platform::Context& context, double size = 50);

  /// Stores the colour and recomputes the offset; the star keeps its own colours.
  void setColor(std::uint32_t color) override;
  /// As the firework, but the whole particle turns and the opacity stays.
  void update() override;

  bool isItStar() const { return _isItStar; }

 protected:
  /// Draws the star artwork into a transparent square of side _size, without smoothing.
  void _drawBody(std::uint32_t color) override;
  /// Only the offset: a star has no buffered image.
  void _setBufferedBitmapaData() override;

  bool _isItStar = true;
};

using ParticleBlinkPtr = std::shared_ptr<ParticleBlink>;

}  // namespace pimora
