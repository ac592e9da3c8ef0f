#include "screens/boardScreen/emiters/particles/Blink.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/app/Context.h"
#include "platform/display/Stage.h"
#include "platform/raster/SurfaceOps.h"

namespace pimora {
namespace {

/// Side in whole pixels: the size truncated, 0 for anything not positive.
unsigned wholeSide(double size) {
  if (!(size > 0) || !std::isfinite(size)) return 0;
  return static_cast<unsigned>(size);
}

platform::Surface drawImage(unsigned side, std::uint32_t color, bool isItStar,
                            const platform::Surface* starArt) {
  const int s = static_cast<int>(side);
  const std::uint32_t rgb = color & 0xFFFFFFu;
  if (!isItStar) return platform::Surface::filled(s, s, 0xFF000000u | rgb);
  // A star's ground is the colour taken as alpha-and-RGB; colours carry no alpha here, so the
  // ground stays clear and only the artwork shows.
  platform::Surface image(s, s);
  if (starArt != nullptr && !starArt->empty() && !image.empty()) {
    const platform::Matrix fit = platform::Matrix::scaling(
        static_cast<double>(s) / starArt->width(), static_cast<double>(s) / starArt->height());
    platform::renderSurface(image, *starArt, fit, true);
  }
  return image;
}

}  // namespace

Blink::Blink(double size, std::uint32_t color, bool isItStar, const platform::Surface* starArt)
    : _size(wholeSide(size)), _color(color), _isItStar(isItStar) {
  setMouseEnabled(false);
  setMouseChildren(false);
  _bitmap = std::make_shared<platform::Bitmap>(drawImage(_size, _color, _isItStar, starArt));
  _bitmap->setOpaque(!_isItStar && _size > 0);
  // Blinks are made ahead in a pool and drawn turned: their first showing makes nothing.
  _bitmap->surface().prepareSampler();
  _bitmap->setMouseEnabled(false);
  const double half = _size / 2.0;
  _bitmap->setPosition(-half, -half);
  addChild(_bitmap);
  // Not cached as a bitmap: the image is already in device pixels, and a cache would be a copy
  // of it made for every blink on its first showing.
}

Blink::~Blink() = default;

void Blink::startCycle(double rotation, double alphaStep, double alphaOffset, double rotationStep) {
  setRotation(rotation);
  _alphaStep = alphaStep;
  _doubleAlphaStep = BRIGHTENING_FACTOR * alphaStep;
  _alphaOffset = alphaOffset;
  _alpha = alphaOffset;
  _rotationStep = rotationStep;
  _brightening = true;
  setVisible(_alpha >= 0);
  setAlpha(std::max(_alpha, 0.0));
}

void Blink::update() {
  if (_brightening) {
    setVisible(true);
    _alpha += _doubleAlphaStep;
    if (_alpha > 1) {
      _alpha = 1;
      _brightening = false;
    }
  } else {
    _alpha -= _alphaStep;
    if (_alpha < _alphaOffset) _brightening = true;
  }
  if (_alpha < 0 && visible()) setVisible(false);
  setAlpha(std::max(_alpha, 0.0));
  // Kept within a half turn either way, as a display turn is.
  double turn = rotation() + _rotationStep;
  if (turn > 180) {
    turn -= 360;
  } else if (turn < -180) {
    turn += 360;
  }
  setRotation(turn);
}

BlinkVO Blink::serialize() const {
  BlinkVO vo;
  vo.layerName = _layerName;
  vo.x = BlinkVO::toWhole(_globalPosition.x);
  vo.y = BlinkVO::toWhole(_globalPosition.y);
  vo.localX = BlinkVO::toWhole(_localPosition.x);
  vo.localY = BlinkVO::toWhole(_localPosition.y);
  return vo;
}

void Blink::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_bitmap) {
    _bitmap->releasePixels();
    removeChild(_bitmap.get());
    _bitmap.reset();
  }
}

void Blink::addedToStage() {
  if (_disposed) return;
  platform::Context* context = stage() != nullptr ? stage()->context() : nullptr;
  if (context == nullptr) {
    // A bare display tree has no randomness: a mid-range cycle starting at its beginning.
    startCycle(0, 0.013, 0, 0);
    return;
  }
  platform::Random& random = context->random();
  const double rotation = random.next() * 360;
  const double alphaStep = 0.014 * random.next() + 0.006;
  const double alphaOffset = -4 * random.next();
  const double rotationStep = random.next() - 0.5;
  startCycle(rotation, alphaStep, alphaOffset, rotationStep);
}

void Blink::removedFromStage() {
  if (_disposed) return;
  _layerName.clear();
}

}  // namespace pimora
