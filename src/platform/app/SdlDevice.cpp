/*
 * Answers the app's questions about its screen and system from one borrowed SDL window, which must
 * outlive the device. The constructor measures once and the visible area follows from that stored
 * size, while the window's full-screen state is read from SDL at each call.
 */
#include "platform/app/SdlDevice.h"

#include <sys/utsname.h>

#include "platform/app/StageSize.h"

namespace pimora::platform {

SdlDevice::SdlDevice(SDL_Window* window) : window_(window) {
  int w = 0, h = 0;
  if (SDL_Renderer* renderer = SDL_GetRenderer(window_)) {
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
  // With no renderer on the window, w and h are still 0 and its size in window units stands in.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  display_ = {static_cast<double>(w), static_cast<double>(h)};
}

Rect SdlDevice::visibleBounds() const { return portraitArea(display_); }

void SdlDevice::keepAwake(bool on) {
  awake_ = on;
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

std::string SdlDevice::osDescription() const {
  utsname u{};
  if (uname(&u) != 0) return SDL_GetPlatform();
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

bool SdlDevice::windowFullScreen() const {
  // The desktop flag includes the plain full-screen bit, so all its bits are compared; a non-zero
  // test would also accept SDL_WINDOW_FULLSCREEN alone.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlDevice::setWindowFullScreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

Rect SdlDevice::displayBounds(int displayIndex) {
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(displayIndex, &r) != 0) return {};
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w),
          static_cast<double>(r.h)};
}

Rect SdlDevice::usableDisplayBounds(int displayIndex) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(displayIndex, &r) != 0) return displayBounds(displayIndex);
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.w),
          static_cast<double>(r.h)};
}

}  // namespace pimora::platform
