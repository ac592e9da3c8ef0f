#pragma once

#include <string>
#include <utility>

#include "platform/core/Geometry.h"
#include "platform/services/Locale.h"

namespace pimora::platform {

/// The display and power facilities of the device the app runs on.
class Device {
 public:
  virtual ~Device() = default;
  /// Keeps the screen from dimming or locking while on.
  virtual void keepAwake(bool on) = 0;
  /// Size of the display in full-screen mode, in pixels.
  virtual Size fullScreenSize() const = 0;
  /// The usable area of the main screen (without system bars), in pixels.
  virtual Rect visibleBounds() const = 0;
  virtual bool fullScreen() const = 0;
  virtual void setFullScreen(bool on) = 0;
  /// The operating system's description of itself ("Linux 6.1 x86_64").
  virtual std::string osDescription() const = 0;
  /// The user's language as a lowercase two-letter code ("de"); by default that of the
  /// process's locale.
  virtual std::string language() const { return environmentLanguage(); }
};

/// A device with fixed sizes, for headless runs and tests.
class FixedDevice : public Device {
 public:
  FixedDevice(Size fullScreen, Rect visible) : fullScreen_(fullScreen), visible_(visible) {}
  void keepAwake(bool on) override { awake_ = on; }
  bool awake() const { return awake_; }
  Size fullScreenSize() const override { return fullScreen_; }
  Rect visibleBounds() const override { return visible_; }
  bool fullScreen() const override { return isFullScreen_; }
  void setFullScreen(bool on) override { isFullScreen_ = on; }
  std::string osDescription() const override { return os_; }
  void setOsDescription(std::string os) { os_ = std::move(os); }
  /// The set language, else the locale's.
  std::string language() const override {
    return language_.empty() ? Device::language() : language_;
  }
  void setLanguage(std::string code) { language_ = std::move(code); }

 private:
  Size fullScreen_;
  Rect visible_;
  bool awake_ = false;
  bool isFullScreen_ = false;
  std::string os_ = "Linux";
  std::string language_;
};

}  // namespace pimora::platform
