#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/model/vo/BlinkVO.h"

namespace pimora {

/// One twinkling dot or star sitting on the glitter of a region. Each time it is placed
/// on a stage it draws a fresh twinkle cycle (from the stage's context's Random); each time
/// it leaves one it forgets its layer. Its image is drawn once, at construction.
class Blink : public platform::Container {
 public:
  /// A blink of side `size` pixels (truncated), filled with `color` (0xRRGGBB). A star
  /// draws `starArt` scaled to fill its square on a transparent ground; without starArt
  /// a star is fully transparent.
  explicit Blink(double size = 6, std::uint32_t color = 0xFFFFFF, bool isItStar = false,
                 const platform::Surface* starArt = nullptr);
  ~Blink() override;

  /// The region layer the blink belongs to ("shape" + colour number); "" for none.
  const std::string& layerName() const { return _layerName; }
  void setLayerName(std::string layerName) { _layerName = std::move(layerName); }
  /// The point handed to the blink layer when the blink was placed.
  platform::Point globalPosition() const { return _globalPosition; }
  void setGlobalPosition(platform::Point point) { _globalPosition = point; }
  /// The same point in the blink layer's own coordinates.
  platform::Point localPosition() const { return _localPosition; }
  void setLocalPosition(platform::Point point) { _localPosition = point; }

  /// Starts a twinkle cycle: turns the blink to `rotation` degrees, sets the level lost per
  /// tick while dimming (gained per tick while brightening: 3.2 times it), the lowest level
  /// (<= 0, where the cycle begins, brightening) and the turn per tick in degrees.
  void startCycle(double rotation, double alphaStep, double alphaOffset, double rotationStep);
  /// One twinkle step: brighten by the double step up to 1, then dim by the step down to the
  /// offset, and so on; shown only while the level is 0 or more; turns by the rotation step.
  void update();
  /// The record to save: layer name, global and local positions truncated.
  BlinkVO serialize() const;
  /// Stops reacting to being placed on or removed from a stage and releases the image.
  /// Safe to call twice.
  void dispose();
  bool disposed() const { return _disposed; }

  unsigned size() const { return _size; }
  std::uint32_t color() const { return _color; }
  bool isItStar() const { return _isItStar; }
  /// The image node, centred on the blink's position; null after dispose.
  const platform::BitmapPtr& bitmap() const { return _bitmap; }
  /// The twinkle level (may be below 0, in the dark part of the cycle).
  double twinkleLevel() const { return _alpha; }
  double alphaOffset() const { return _alphaOffset; }
  double alphaStep() const { return _alphaStep; }
  double doubleAlphaStep() const { return _doubleAlphaStep; }
  double rotationStep() const { return _rotationStep; }
  bool brightening() const { return _brightening; }

  /// The brightening step as a multiple of the dimming step.
  static constexpr double BRIGHTENING_FACTOR = 3.2;

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  unsigned _size = 0;
  std::uint32_t _color = 0xFFFFFF;
  bool _isItStar = false;
  platform::BitmapPtr _bitmap;
  std::string _layerName;
  platform::Point _globalPosition;
  platform::Point _localPosition;
  double _alpha = 0;
  double _alphaOffset = 0;
  double _alphaStep = 0;
  double _doubleAlphaStep = 0;
  double _rotationStep = 0;
  bool _brightening = true;
  bool _disposed = false;
};

using BlinkPtr = std::shared_ptr<Blink>;

}  // namespace pimora
