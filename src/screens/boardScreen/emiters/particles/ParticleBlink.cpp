/*
 * Draws the star artwork once, at construction, and then leaves the image alone: a colour write
 * only refreshes the stored colour and the offset. The throw and the life timer come from the
 * inherited start(), while the update here turns the particle itself instead of the body, so the
 * body's box relative to the particle stays fixed at minus half its side.
 */
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"

#include <algorithm>

#include "platform/app/Context.h"
#include "platform/raster/SurfaceOps.h"

namespace pimora {
namespace {

/// The star's art piece.
constexpr const char* kStarPiece = "Star";

}  // namespace

ParticleBlink::ParticleBlink(platform::Context& context, double size)
    : ParticleFirework(context, size, NoSquareBody{}) {
  ParticleBlink::_drawBody(0xFFFFFF);
}

void ParticleBlink::_drawBody(std::uint32_t) {
  const int side = std::max(1, static_cast<int>(_size));
  platform::Surface square(side, side);
  platform::ArtLibrary& art = _context.art();
  const platform::Size artSize = art.size(kStarPiece);
  if (artSize.width > 0 && artSize.height > 0) {
    // The longer edge sets the scale: a 100 x 80 piece on a side of 50 gives 50 / 100 = 0.5.
    const double scale = side / std::max(artSize.width, artSize.height);
    const platform::Surface star = art.render(kStarPiece, scale);
    if (!star.empty()) {
      // Stretch the rounded-up raster onto the square exactly, nearest-neighbour.
      const platform::Matrix fit = platform::Matrix::scaling(
          static_cast<double>(side) / star.width(), static_cast<double>(side) / star.height());
      platform::renderSurface(square, star, fit, false);
    }
  }
  // Undoes the random turn given by the base constructor, so the star starts unturned.
  _bitmap->setRotation(0);
  _bitmap->setPosition(-side / 2.0, -side / 2.0);
  _bitmap->setSmoothing(false);
  _bitmap->setOpaque(false);
  _bitmap->setSurface(std::move(square));
}

void ParticleBlink::setColor(std::uint32_t color) {
  if (_disposed) return;
  _color = color;
  _setBufferedBitmapaData();
}

void ParticleBlink::_setBufferedBitmapaData() {
  const platform::Rect box = _bodyBounds();
  _bufferedOffsetVector = {box.x, box.y};
}

void ParticleBlink::update() {
  _speedY += _scaledAcceleration;
  _speedX *= DRIFT_KEPT;
  setY(y() + _speedY);
  setX(x() + _speedX);
  setRotation(rotation() + _speedRotation);
}

}  // namespace pimora
