#pragma once

#include <functional>
#include <string>

namespace pimora::platform {

/// A social network's SDK. The base is a device without it (a desktop): unavailable,
/// settings read false and calls do nothing.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool available() const { return false; }
  /// Receives the SDK's error reports (replacing an earlier listener).
  virtual void setErrorListener(std::function<void(const std::string&)> listener) {
    (void)listener;
  }
  virtual bool autoInitEnabled() const { return false; }
  virtual void setAutoInitEnabled(bool on) { (void)on; }
  virtual bool autoLogAppEventsEnabled() const { return false; }
  virtual void setAutoLogAppEventsEnabled(bool on) { (void)on; }
  virtual bool advertiserTrackingEnabled() const { return false; }
  virtual void setAdvertiserTrackingEnabled(bool on) { (void)on; }
  virtual void initialize() {}
};

}  // namespace pimora::platform
