#pragma once

namespace pimora {

/// Starts the social network's SDK, where the device has it. The app sends it no events of
/// its own. Static.
class FacebookManager {
 public:
  /// Ignores the SDK's error reports, sets its automatic initialisation, automatic logging
  /// of app events and advertiser tracking from the build's settings, and starts it. Any
  /// error on the way is swallowed.
  static void init();

  FacebookManager() = delete;
};

}  // namespace pimora
