#pragma once

#include <vector>

namespace pimora::platform {

/// The vibration motor.
class Vibration {
 public:
  virtual ~Vibration() = default;
  virtual bool available() const = 0;
  /// Buzzes for `ms` milliseconds.
  virtual void vibrate(int ms) = 0;
  /// Alternating pause and buzz durations in milliseconds, starting with a pause.
  virtual void vibratePattern(const std::vector<int>& pattern) = 0;
};

}  // namespace pimora::platform
