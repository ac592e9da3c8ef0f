#pragma once

#include <memory>

#include "screens/boardScreen/emiters/particles/ParticleAnimNoMc.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora {

/// A disc-shaped puff of 20 x dot factor coloured dots that lands on its first update, where
/// it was emitted give or take a small jitter (spray painting).
class ParticleSpray : public ParticleAnimNoMc {
 public:
  /// Stores the colour list, then draws the dots (dot factor 1), unturned.
  ParticleSpray(platform::Context& context, double size, ColorsArray colorsArray);

  /// Stores the list the dots are drawn from; takes effect at the next colour write.
  void setColorsArray(ColorsArray colors);
  const ColorsArray& colorsArray() const { return _colorsArray; }
  /// Stores the dot factor (dots = trunc(20 x factor)); takes effect at the next colour write.
  void setNumberParticlesGeneratedByOnceClick(double factor);
  double numberParticlesGeneratedByOnceClick() const {
    return _numberParticlesGeneratedByOnceClick;
  }
  /// Writes the colour list and then the colour, as setColorsArray and setColor do, but keeps
  /// the dots on show when they were drawn from the same list with the current dot factor
  /// (drawing them again would only move them, and make new surfaces).
  void recolour(const ColorsArray& colors, std::uint32_t color);
  /// Jitters y then x by trunc(trunc(20r - 10) x k) and lands at once.
  void update() override;

 protected:
  /// Redraws the dot composite from the colour list (the colour argument is not used).
  void _drawBody(std::uint32_t color) override;

  ColorsArray _colorsArray;
  double _numberParticlesGeneratedByOnceClick = 1;
  /// The list or the dot factor changed since the dots were drawn.
  bool _redrawDue = true;
};

using ParticleSprayPtr = std::shared_ptr<ParticleSpray>;

}  // namespace pimora
