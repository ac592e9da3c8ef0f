#pragma once

#include <string>

namespace pimora::platform {

/// A game-analytics service. The base is a device without it (a desktop): unavailable,
/// calls do nothing.
class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  virtual bool available() const { return false; }
  virtual void setInfoLog(bool on) { (void)on; }
  virtual void setVerboseLog(bool on) { (void)on; }
  virtual void setAutoDetectAppVersion(bool on) { (void)on; }
  /// The game's key and secret for this platform; never logged.
  virtual void setGameKeys(const std::string& key, const std::string& secret) {
    (void)key;
    (void)secret;
  }
  virtual void initialize() {}
};

}  // namespace pimora::platform
