#include "screens/boardScreen/emiters/particles/ParticleAnimAbstract.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/raster/SurfaceOps.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

/// Sizes arrive as numbers; negative or non-finite ones count as 0.
unsigned truncatedSize(double size) {
  if (!(size > 0)) return 0;
  return static_cast<unsigned>(std::min(size, 1.0e6));
}

}  // namespace

ParticleAnimAbstract::ParticleAnimAbstract(platform::Context& context, double size)
    : _context(context), _size(truncatedSize(size)) {
  // Glitter in flight is only seen: a press on a falling grain is a press on the picture.
  setMouseEnabled(false);
  setMouseChildren(false);
  _scaledSize = std::max(1.0, std::floor(_size * ScaleManager::contentScaleFactor()));
  _scaledHalfSize = _scaledSize / 2;
  _bitmap = std::make_shared<platform::Bitmap>();
  _bitmap->setPosition(-_scaledHalfSize, -_scaledHalfSize);
  addChild(_bitmap);
}

ParticleAnimAbstract::~ParticleAnimAbstract() = default;

void ParticleAnimAbstract::setCompleteCallBack(ParticleCompleteCallback callback) {
  _callback = std::move(callback);
  ++_callbackGeneration;
}

void ParticleAnimAbstract::setColor(std::uint32_t color) {
  if (_disposed) return;
  _color = color;
  _drawBody(color);
  _setBufferedBitmapaData();
}

void ParticleAnimAbstract::setSize(double size) { _size = truncatedSize(size); }

void ParticleAnimAbstract::dispose() {
  if (_disposed) return;
  _disposed = true;
  _callback = nullptr;
  _bufferedBitmapData.reset();
  _bitmap->releasePixels();
}

void ParticleAnimAbstract::_drawBody(std::uint32_t color) {
  const int side = static_cast<int>(_scaledSize);
  const std::uint32_t argb = 0xFF000000u | (color & 0xFFFFFFu);
  platform::Surface& body = _bitmap->surface();
  if (body.width() == side && body.height() == side) {
    // A new colour for the same square: repainted in place, nothing allocated.
    body.fillRect(platform::Rect{0, 0, _scaledSize, _scaledSize}, argb);
    _bitmap->invalidate();
  } else {
    _bitmap->setSurface(platform::Surface::filled(side, side, argb));
  }
  _bitmap->setOpaque(true);
}

platform::Rect ParticleAnimAbstract::_bodyBounds() const {
  const platform::Surface& body = _bitmap->surface();
  const platform::Rect local{0, 0, static_cast<double>(body.width()),
                             static_cast<double>(body.height())};
  return _bitmap->localMatrix().apply(local);
}

void ParticleAnimAbstract::_setBufferedBitmapaData() {
  const platform::Rect box = _bodyBounds();
  _bufferedOffsetVector = {box.x, box.y};
  const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
  // The buffer of the last colouring is reused when the turned body has the same size.
  if (_bufferedBitmapData && _bufferedBitmapData->width() == w &&
      _bufferedBitmapData->height() == h) {
    _bufferedBitmapData->clear();
  } else {
    _bufferedBitmapData.emplace(w, h);
  }
  const platform::Matrix toBuffer =
      platform::Matrix::translation(-box.x, -box.y) * _bitmap->localMatrix();
  platform::renderSurface(*_bufferedBitmapData, _bitmap->surface(), toBuffer, true);
}

void ParticleAnimAbstract::_complete() {
  if (!_callback) return;
  const platform::Point landing{x() + _bufferedOffsetVector.x, y() + _bufferedOffsetVector.y};
  // The owner may replace the callback or dispose the particle while it runs, so the running
  // function is moved out (no allocation) and put back only if nothing replaced it.
  ParticleCompleteCallback running = std::move(_callback);
  _callback = nullptr;
  const unsigned generation = ++_callbackGeneration;
  running(this, landing);
  if (generation == _callbackGeneration && !_disposed) _callback = std::move(running);
}

}  // namespace pimora
