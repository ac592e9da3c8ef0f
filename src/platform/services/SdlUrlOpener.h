#pragma once

#include <string_view>

#include "platform/services/UrlOpener.h"

namespace pimora::platform {

/// Opens addresses with SDL_OpenURL. Only "https:", "http:" and "mailto:" addresses free of
/// spaces and control characters are handed over; SDL reports success even when nothing
/// opened, so true means "handed over".
class SdlUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override;

  /// Whether `url` passes the rules above.
  static bool acceptable(std::string_view url);
};

}  // namespace pimora::platform
