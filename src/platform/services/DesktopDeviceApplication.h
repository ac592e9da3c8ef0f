#pragma once

#include "platform/services/DeviceApplication.h"

namespace pimora::platform {

/// A desktop window has no system bars or cutout to manage: the service is unavailable.
/// Its cutout inset is 0 unless a test sets one, and it reports the system as "linux".
class DesktopDeviceApplication : public DeviceApplication {
 public:
  bool available() const override { return false; }
  void initialize() override {}
  void setSystemUiVisibility(int) override {}
  void setDisplayMode(bool, CutoutMode) override {}
  double cutoutTopInset() const override { return cutoutTopInset_; }
  void setCutoutTopInset(double px) { cutoutTopInset_ = px > 0 ? px : 0; }
  std::string osType() const override { return "linux"; }
  void dispose() override {}

 private:
  double cutoutTopInset_ = 0;
};

}  // namespace pimora::platform
