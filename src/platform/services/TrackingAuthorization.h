#pragma once

#include <functional>
#include <string>

namespace pimora::platform {

/// The user's answer to the tracking-authorisation prompt.
enum class TrackingStatus { Authorised, Denied, Restricted, NotDetermined };

/// The tracking-authorisation prompt and the advertising identifier. The base is the
/// service of a device that has none (a desktop): unavailable, and every call does nothing.
class TrackingAuthorization {
 public:
  struct Listeners {
    std::function<void(const std::string& identifier)> onIdentifier;
    std::function<void(const std::string& error)> onError;
    std::function<void(TrackingStatus)> onAuthorisationChanged;
  };

  virtual ~TrackingAuthorization() = default;
  virtual bool available() const { return false; }
  /// Starts reporting to `listeners` (replacing earlier ones); may throw.
  virtual void setListeners(Listeners listeners) { (void)listeners; }
  /// Stops reporting.
  virtual void clearListeners() {}
  /// Shows the prompt; `answer` is called with the user's choice. False when the request
  /// cannot be made (then `answer` is never called); may throw.
  virtual bool requestAuthorisation(std::function<void(TrackingStatus)> answer) {
    (void)answer;
    return false;
  }
  /// Asks for the identifier, reported to onIdentifier or onError; may throw.
  virtual void requestIdentifier() {}
};

}  // namespace pimora::platform
