#pragma once

#include <string>

namespace pimora::platform {

/// Opens addresses in the system's browser or mail program.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Hands `url` to the system; false when it was refused (see SdlUrlOpener for the rules).
  virtual bool open(const std::string& url) = 0;
};

}  // namespace pimora::platform
