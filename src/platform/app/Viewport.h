#pragma once

#include "platform/core/Geometry.h"

namespace pimora::platform {

/// Where the stage's frame sits in a window: scaled to fit keeping its aspect, centred
/// (letterboxed), and the way back from window points to stage points.
class Viewport {
 public:
  /// `stage`: the frame size; `window`: the window in its event coordinates; `output`: its
  /// drawable size in pixels (larger than `window` on high-density displays).
  void update(Size stage, Size window, Size output);

  /// The frame's place in drawable pixels, whole pixels.
  Rect outputRect() const { return outputRect_; }
  /// A point in window coordinates (mouse events) in stage coordinates.
  Point toStage(Point window) const;
  /// A normalised touch point (0..1 across the window) in stage coordinates.
  Point touchToStage(double nx, double ny) const;

  /// `content` scaled to fit `area` keeping its aspect, centred in it.
  static Rect fit(Size content, Size area);

 private:
  Size stage_{1, 1};
  Size window_{1, 1};
  Rect windowRect_{0, 0, 1, 1};
  Rect outputRect_{0, 0, 1, 1};
};

}  // namespace pimora::platform
