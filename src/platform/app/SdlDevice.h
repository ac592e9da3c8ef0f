#pragma once

#include <SDL.h>

#include <string>

#include "platform/services/Device.h"

namespace pimora::platform {

/// The desktop as the app's device. The app's display is the window: its drawable size in
/// real pixels, measured when the device is made, is the full-screen size, and its portrait
/// part (portraitArea: all of a tall window, a centred 9:16 column of a wide one) the visible
/// area (later window resizes are letterboxed, the stage keeps its size). The app's full-screen
/// request is satisfied by that window as it is; really covering the desktop is the user's
/// choice (F11, --fullscreen) through setWindowFullScreen.
class SdlDevice : public Device {
 public:
  explicit SdlDevice(SDL_Window* window);

  /// Disables the screen saver while on.
  void keepAwake(bool on) override;
  bool awake() const { return awake_; }
  Size fullScreenSize() const override { return display_; }
  Rect visibleBounds() const override;
  bool fullScreen() const override { return fullScreen_; }
  void setFullScreen(bool on) override { fullScreen_ = on; }
  /// "SYSNAME RELEASE MACHINE" from uname.
  std::string osDescription() const override;

  /// Whether the window covers the desktop.
  bool windowFullScreen() const;
  /// Makes the window cover the desktop (or go back to its size); false when SDL refuses.
  bool setWindowFullScreen(bool on);

  /// The bounds of a desktop display, whole and without its panels and docks; empty when
  /// SDL cannot tell.
  static Rect displayBounds(int displayIndex);
  static Rect usableDisplayBounds(int displayIndex);

 private:
  SDL_Window* window_;
  Size display_;
  bool awake_ = false;
  bool fullScreen_ = false;
};

}  // namespace pimora::platform
