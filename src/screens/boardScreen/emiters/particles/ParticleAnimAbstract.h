#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Geometry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"

namespace pimora {

namespace platform {
class Context;
}

class ParticleAnimAbstract;

/// Called when a particle has landed or died: the particle and the landing point (the
/// top-left, in the particle's parent's coordinates, at which bufferedBitmapData is stamped).
using ParticleCompleteCallback = std::function<void(ParticleAnimAbstract*, platform::Point)>;

/// The common state of glitter particles: a body image centred on the particle's position,
/// the buffered image of the body as turned when it was last coloured, and its offset. All
/// drawing happens when a colour is written; flight only moves, turns and fades.
class ParticleAnimAbstract : public platform::Container {
 public:
  /// A particle of `size` base units (truncated; body side floor(size x k), at least 1 pixel).
  /// Draws nothing yet: the body comes with the first colour.
  explicit ParticleAnimAbstract(platform::Context& context, double size = 50);
  ~ParticleAnimAbstract() override;

  /// Sets the function called on landing or death (completeCallBack).
  void setCompleteCallBack(ParticleCompleteCallback callback);
  /// The last colour written; none before the first colouring.
  std::optional<std::uint32_t> color() const { return _color; }
  /// Stores the colour, redraws the body and rebuilds the buffered image and its offset.
  virtual void setColor(std::uint32_t color);
  /// Sets up the motion for one flight (the owner has placed the particle). Empty here.
  virtual void start() {}
  /// Advances one frame; may call the completion callback. Empty here.
  virtual void update() {}
  /// Offset from the emitter's position at which the particle is placed when emitted.
  platform::Point startPoint() const { return _startPoint; }
  void setStartPoint(platform::Point point) { _startPoint = point; }
  /// The body as turned at the last colouring; null before it (and for a star).
  const platform::Surface* bufferedBitmapData() const {
    return _bufferedBitmapData ? &*_bufferedBitmapData : nullptr;
  }
  /// Top-left of the body's bounding box relative to the particle's position.
  platform::Point bufferedOffsetVector() const { return _bufferedOffsetVector; }
  /// The body image (empty before the first drawing).
  const platform::Surface& bitmapData() const { return _bitmap->surface(); }
  /// The body node (a child of the particle).
  const platform::BitmapPtr& bodyBitmap() const { return _bitmap; }
  /// Size in base units; writing only stores it.
  unsigned size() const { return _size; }
  void setSize(double size);
  /// Body side in pixels.
  double scaledSize() const { return _scaledSize; }
  /// Drops the callback and releases both images; the particle must not be used afterwards.
  virtual void dispose();
  /// True once dispose() has run.
  bool disposed() const { return _disposed; }

 protected:
  /// Replaces the body with an opaque square of side _scaledSize in the colour (turn kept).
  virtual void _drawBody(std::uint32_t color);
  /// Rebuilds the buffered image and offset from the body as currently turned.
  virtual void _setBufferedBitmapaData();
  /// Calls the completion callback (if any) with the current landing point.
  void _complete();
  /// Bounding box of the body as turned, in the particle's coordinates.
  platform::Rect _bodyBounds() const;

  platform::Context& _context;
  unsigned _size = 50;
  ParticleCompleteCallback _callback;
  std::optional<std::uint32_t> _color;
  platform::Point _startPoint;
  double _scaledSize = 1;
  double _scaledHalfSize = 0.5;
  platform::BitmapPtr _bitmap;
  std::optional<platform::Surface> _bufferedBitmapData;
  platform::Point _bufferedOffsetVector;
  bool _disposed = false;

 private:
  /// Counts callback writes, so a callback replaced while it runs is not put back.
  unsigned _callbackGeneration = 0;
};

using ParticleAnimAbstractPtr = std::shared_ptr<ParticleAnimAbstract>;

}  // namespace pimora
