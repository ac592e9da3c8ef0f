/*
 * Configures and starts the social SDK from the settings held by AppAneManager, whose init must
 * therefore have run.
 */
#include "utils/managers/anes/FacebookManager.h"

#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

void FacebookManager::init() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::SocialSdk& sdk = services->socialSdk();
  const ServicesSettings& settings = AppAneManager::settings();
  swallowServiceErrors("social SDK", [&] {
    if (!sdk.available()) return;
    // Installed before the other calls, so errors reported during start-up already reach it.
    sdk.setErrorListener([](const std::string&) {});
    // Fixed values from the build's settings: the same every run.
    sdk.setAutoInitEnabled(settings.socialAutoInitEnabled);
    sdk.setAutoLogAppEventsEnabled(settings.socialAutoLogAppEventsEnabled);
    sdk.setAdvertiserTrackingEnabled(settings.socialAdvertiserTrackingEnabled);
    // Comes last, so the SDK starts with the three switches already set.
    sdk.initialize();
  });
}

}  // namespace pimora
