#pragma once

#include <optional>
#include <string>

#include "platform/raster/Surface.h"

namespace pimora::platform {

/// The system's share sheet.
class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual bool available() const = 0;
  /// Offers `image` with `text` under `title`; the outcome is not reported and the image
  /// is not kept.
  virtual void shareImage(const Surface& image, const std::string& text,
                          const std::string& title) = 0;
  /// For a share that saves the picture into a folder instead of offering it: the file the
  /// last share wrote, or an empty text when it could not be written. nullopt (the default)
  /// for a share sheet, which tells the user itself.
  virtual std::optional<std::string> savedTo() const { return std::nullopt; }
};

}  // namespace pimora::platform
