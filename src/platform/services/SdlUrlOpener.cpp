/*
 * Hands an address to the system only after checking its scheme and characters.
 */
#include "platform/services/SdlUrlOpener.h"

#include <SDL.h>

#include <array>

namespace pimora::platform {

bool SdlUrlOpener::acceptable(std::string_view url) {
  static constexpr std::array<std::string_view, 3> kSchemes{"https://", "http://", "mailto:"};
  bool schemeOk = false;
  for (std::string_view scheme : kSchemes) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) schemeOk = true;
  }
  if (!schemeOk) return false;
  for (char c : url) {
    // Where char is signed, UTF-8 bytes would be negative and be refused as control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool SdlUrlOpener::open(const std::string& url) {
  if (!acceptable(url)) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace pimora::platform
