#pragma once

#include <vector>

namespace pimora::platform {

/// The device's vibration motor.
class Vibration {
 public:
  virtual ~Vibration() = default;
  /// Whether the device can vibrate; requests to one that cannot are ignored.
  virtual bool isSupported() const = 0;
  /// One vibration of `ms` milliseconds.
  virtual void vibrate(int ms) = 0;
  /// Alternating pauses and vibrations in milliseconds, starting with a pause.
  virtual void vibratePattern(const std::vector<int>& pattern) = 0;
};

/// A desktop has no motor: unsupported unless a test says otherwise, and every request
/// that would have reached a motor is recorded.
class DesktopVibration : public Vibration {
 public:
  bool isSupported() const override { return supported_; }
  void setSupported(bool on) { supported_ = on; }
  void vibrate(int ms) override {
    if (supported_) log_.push_back({ms});
  }
  void vibratePattern(const std::vector<int>& pattern) override {
    if (supported_) log_.push_back(pattern);
  }
  /// The requests taken, in order (a single vibration is a one-entry list).
  const std::vector<std::vector<int>>& log() const { return log_; }

 private:
  bool supported_ = false;
  std::vector<std::vector<int>> log_;
};

}  // namespace pimora::platform
