#pragma once

#include <string>

namespace pimora::platform {

/// How the app's content meets the display cutout.
enum class CutoutMode { Default, Never, ShortEdges };

/// The device-application service: display mode, system bars, the display cutout and the
/// operating system's type.
class DeviceApplication {
 public:
  virtual ~DeviceApplication() = default;
  virtual bool available() const = 0;
  /// Starts the device-services core.
  virtual void initialize() = 0;
  /// Sets the system UI visibility flags (2 hides the navigation bar).
  virtual void setSystemUiVisibility(int flags) = 0;
  virtual void setDisplayMode(bool fullScreen, CutoutMode cutout) = 0;
  /// The cutout's safe inset at the top of the display, in pixels; 0 without a cutout.
  virtual double cutoutTopInset() const = 0;
  /// "android", "ios", "linux", ...
  virtual std::string osType() const = 0;
  virtual void dispose() = 0;
};

}  // namespace pimora::platform
