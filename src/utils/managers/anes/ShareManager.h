#pragma once

#include <optional>
#include <string>

#include "platform/raster/Surface.h"

namespace pimora {

/// Hands a picture to the device's share sheet. Static, keeps nothing.
class ShareManager {
 public:
  static constexpr const char* SHARE_TEXT = "Share and have fun";
  static constexpr const char* SHARE_TITLE = "Pimora";

  /// Opens the share sheet with SHARE_TEXT, `image` and SHARE_TITLE, where the device has
  /// one; the outcome is not observed and the image is not kept. Where sharing saves the
  /// picture into a folder instead (a desktop), the file it wrote, or an empty text when it
  /// could not; nullopt when there is nothing to tell the user.
  static std::optional<std::string> shareImage(const platform::Surface& image);

  ShareManager() = delete;
};

}  // namespace pimora
