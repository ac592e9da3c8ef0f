#pragma once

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
};

}  // namespace pimora::platform
