#pragma once

#include "screens/boardScreen/emiters/particles/Blink.h"

namespace pimora {

class Layer;

/// Told by the layers about what painting is about to change, so that it can be taken back:
/// pixels of a layer's working surface about to be drawn over, and blinks placed.
class LayerChangeRecorder {
 public:
  virtual ~LayerChangeRecorder() = default;
  /// The pixels [x0, x1) x [y0, y1) of `layer`'s working surface (inside it) are about to
  /// change; they still hold their old values.
  virtual void willChange(Layer& layer, int x0, int y0, int x1, int y1) = 0;
  /// `blink` has just been placed on `layer`.
  virtual void blinkAdded(Layer& layer, const BlinkPtr& blink) = 0;
};

}  // namespace pimora
