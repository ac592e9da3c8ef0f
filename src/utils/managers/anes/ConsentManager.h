#pragma once

namespace pimora {

/// The privacy-consent check: at start-up, and again (forced) from the settings. The
/// consent answer is kept by the consent service itself. Static.
class ConsentManager {
 public:
  /// Sets the consent SDK up and runs showConsent without forcing, if the device has it.
  static void init();
  /// Refreshes the consent information (after forgetting the earlier answer when `force`),
  /// loads the form when one is available and shows it when consent is required. Failures
  /// end the check silently.
  static void showConsent(bool force = false);

  ConsentManager() = delete;

 private:
  static void _consentInfo_updateSuccessHandler();
  static void _consentForm_loadSuccessHandler();
};

}  // namespace pimora
