/*
 * Paints a cluster of small turned squares into one transparent canvas and reports a landing on
 * every update, after a small jitter. Changes to the list or the dot factor only mark the canvas
 * as due; the next setColor(), called directly or through recolour(), redraws it and rebuilds the
 * buffered image from it. Drawing clears the mark, which lets recolour() keep the present dots.
 */
#include "screens/boardScreen/emiters/particles/ParticleSpray.h"

#include <cmath>
#include <utility>

#include "platform/app/Context.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

/// Size of each dot stamp in base units.
constexpr double kDotSize = 6;
/// Dots per unit of dot factor.
constexpr double kDotsPerFactor = 20;

}  // namespace

ParticleSpray::ParticleSpray(platform::Context& context, double size, ColorsArray colorsArray)
    : ParticleAnimNoMc(context, size, NoSquareBody{}), _colorsArray(std::move(colorsArray)) {
  _bitmap->setRotation(0);
  ParticleSpray::_drawBody(0xFFFFFF);
}

void ParticleSpray::setColorsArray(ColorsArray colors) {
  if (colors == _colorsArray) return;
  _colorsArray = std::move(colors);
  _redrawDue = true;
}

void ParticleSpray::setNumberParticlesGeneratedByOnceClick(double factor) {
  if (factor == _numberParticlesGeneratedByOnceClick) return;
  _numberParticlesGeneratedByOnceClick = factor;
  _redrawDue = true;
}

void ParticleSpray::recolour(const ColorsArray& colors, std::uint32_t color) {
  if (_disposed) return;
  if (!_redrawDue && colors == _colorsArray) {
    // The dots do not take the colour itself: it is only stored.
    _color = color;
    return;
  }
  setColorsArray(colors);
  setColor(color);
}

void ParticleSpray::_drawBody(std::uint32_t) {
  _redrawDue = false;
  const int side = static_cast<int>(_scaledSize);
  platform::Surface canvas(side, side);
  const double factor = _numberParticlesGeneratedByOnceClick;
  const int dots = factor > 0 ? static_cast<int>(kDotsPerFactor * factor) : 0;
  platform::Random& random = _context.random();
  if (!_colorsArray.empty()) {
    for (int i = 0; i < dots; ++i) {
      ParticleAnimNoMc stamp(_context, kDotSize);
      // An evenly drawn radius crowds the dots towards the centre. On a side of 50, a draw of 0.5
      // gives trunc(12.5) = 12. For i = 0 the angle is always 0, so that dot lies level with the
      // centre, to its right.
      const double d = std::trunc(random.next() * _scaledSize / 2);
      const double a = i * 12 * (4 * random.next() - 2) * M_PI / 180;
      const double px = _scaledSize / 2 + d * std::cos(a);
      const double py = _scaledSize / 2 + d * std::sin(a);
      stamp.setColor(_colorsArray[PaletteGenerator::getRandomColor(_colorsArray, random)]);
      if (const platform::Surface* dot = stamp.bufferedBitmapData()) {
        platform::copyOver(*dot, canvas, static_cast<int>(std::lround(px)),
                           static_cast<int>(std::lround(py)));
      }
      // Comes only after the copy, since dispose() frees the surface that dot points to.
      stamp.dispose();
    }
  }
  _bitmap->setOpaque(false);
  _bitmap->setSurface(std::move(canvas));
}

void ParticleSpray::update() {
  platform::Random& random = _context.random();
  // The cast truncates towards zero: a draw of 0 gives -10 and a draw of 0.99 gives 9, before
  // scaling.
  setY(y() + ScaleManager::getScaledValue(static_cast<int>(20 * random.next() - 10)));
  setX(x() + ScaleManager::getScaledValue(static_cast<int>(20 * random.next() - 10)));
  _complete();
}

}  // namespace pimora
