#pragma once

#include <vector>

#include "platform/services/Vibration.h"

namespace pimora::platform {

/// A desktop has no vibration motor: unavailable unless a test says otherwise. Every
/// request that reaches it is kept in a log, as a pattern (a single buzz of ms is {0, ms}).
class DesktopVibration : public Vibration {
 public:
  bool available() const override { return available_; }
  void setAvailable(bool on) { available_ = on; }
  void vibrate(int ms) override { log_.push_back({0, ms}); }
  void vibratePattern(const std::vector<int>& pattern) override { log_.push_back(pattern); }

  const std::vector<std::vector<int>>& log() const { return log_; }
  void clearLog() { log_.clear(); }

 private:
  bool available_ = false;
  std::vector<std::vector<int>> log_;
};

}  // namespace pimora::platform
