#pragma once

#include "platform/display/Bitmap.h"

namespace pimora {

/// A picture of a screen as it looks now, to put down in its place while it slides away
/// instead of drawing every piece of it every frame.
class ScreenSnapshot {
 public:
  /// A bitmap of `screen` drawn into width x height pixels (its own transform left out), to
  /// lay on top of it: declared opaque, so that what lies under it is left out. Null when the
  /// screen does not cover all of those pixels opaque (a picture over it would not hide it),
  /// or when it is not drawn one stage pixel per device pixel.
  /// `into`, when of that size, receives the picture instead of new pixels (SnapshotPixels).
  static platform::BitmapPtr take(platform::DisplayObject& screen, int width, int height,
                                  platform::Surface into = {});
};

}  // namespace pimora
