/*
 * Walks the consent check through a chain of callbacks: refresh the information, load a form, show
 * it if required. Each link looks the services up again, because the callback may arrive after the
 * context has gone. The empty failure callbacks simply end the chain.
 */
#include "utils/managers/anes/ConsentManager.h"

#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

void ConsentManager::init() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::ConsentService& consent = services->consent();
  // Set only once initialize has returned without an error, so no information is requested from a
  // service that failed to start.
  bool ready = false;
  swallowServiceErrors("consent", [&] {
    if (!consent.supported()) return;
    consent.initialize();
    ready = true;
  });
  if (ready) showConsent(false);
}

void ConsentManager::showConsent(bool force) {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::ConsentService& consent = services->consent();
  swallowServiceErrors("consent", [&] {
    if (!consent.supported()) return;
    // Must precede the request, so that the refresh no longer sees the earlier answer.
    if (force) consent.reset();
    consent.requestInfoUpdate([] { _consentInfo_updateSuccessHandler(); }, [] {});
  });
}

void ConsentManager::_consentInfo_updateSuccessHandler() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::ConsentService& consent = services->consent();
  swallowServiceErrors("consent", [&] {
    if (!consent.formAvailable()) return;
    consent.loadForm([] { _consentForm_loadSuccessHandler(); }, [] {});
  });
}

void ConsentManager::_consentForm_loadSuccessHandler() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::ConsentService& consent = services->consent();
  swallowServiceErrors("consent", [&] {
    // Both conditions are read after loading, so a loaded form stays hidden when consent is not
    // required.
    if (consent.status() == platform::ConsentService::STATUS_REQUIRED && consent.formAvailable()) {
      consent.showForm();
    }
  });
}

}  // namespace pimora
