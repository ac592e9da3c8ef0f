#pragma once

#include "platform/raster/Surface.h"

namespace pimora {

/// Hands a picture to the device's share sheet. Static, keeps nothing.
class ShareManager {
 public:
  static constexpr const char* SHARE_TEXT = "Share and have fun";
  static constexpr const char* SHARE_TITLE = "Pimora";

  /// Opens the share sheet with SHARE_TEXT, `image` and SHARE_TITLE, where the device has
  /// one; the outcome is not observed and the image is not kept.
  static void shareImage(const platform::Surface& image);

  ShareManager() = delete;
};

}  // namespace pimora
