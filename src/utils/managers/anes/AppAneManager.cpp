/*
 * Brings up the device services around one asynchronous question, the tracking permission. init
 * stores the context, a weak reference to its services and the settings, then either goes straight
 * to the second stage or arms a timer for the prompt. Refusal, identifier, error and failed calls
 * all lead to _secondStage, whose flag lets only the first arrival through. The other managers
 * fetch their services from here, so init must come before them.
 */
#include "utils/managers/anes/AppAneManager.h"

#include <utility>

#include "platform/app/Context.h"
#include "platform/core/Connection.h"
#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/ConsentManager.h"
#include "utils/managers/anes/FacebookManager.h"
#include "utils/managers/anes/FirebaseManager.h"
#include "utils/managers/anes/RaterManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

struct AppAneManager::State {
  // Not owned, and may dangle once the context is gone; context() hands it out only while the
  // services are alive.
  platform::Context* context = nullptr;
  // Weak, so this static state does not keep the services alive beyond their owner.
  std::weak_ptr<platform::DeviceServices> services;
  ServicesSettings settings;
  bool secondStageDone = false;
  platform::Connection trackingRequest;
};

AppAneManager::State& AppAneManager::state() {
  static State s;
  return s;
}

void AppAneManager::init(platform::Context& context) {
  init(context, ServicesSettings::load(context.paths().assets));
}

void AppAneManager::init(platform::Context& context, ServicesSettings settings) {
  State& s = state();
  // Cancels a prompt still pending from an earlier init, so it cannot fire into the new state.
  s.trackingRequest.disconnect();
  s.context = &context;
  s.services = context.servicesPtr();
  s.settings = std::move(settings);
  s.secondStageDone = false;
  const std::shared_ptr<platform::DeviceServices> services = context.servicesPtr();
  // Without services neither stage runs and secondStageDone stays false.
  if (!services) return;

  platform::DeviceApplication& app = services->deviceApplication();
  swallowServiceErrors("device application", [&] {
    if (!app.available()) return;
    app.initialize();
    app.setSystemUiVisibility(SYSTEM_UI_HIDE_NAVIGATION);
    app.setDisplayMode(true, platform::CutoutMode::Never);
  });

  platform::TrackingAuthorization& tracking = services->tracking();
  // Starts as false, so an error inside available() counts as a device without the prompt.
  bool trackingAvailable = false;
  swallowServiceErrors("tracking authorisation", [&] { trackingAvailable = tracking.available(); });
  if (!trackingAvailable) {
    _secondStage();
    return;
  }
  const bool arranged = swallowServiceErrors("tracking authorisation", [&] {
    platform::TrackingAuthorization::Listeners listeners;
    // The identifier itself is not used; its arrival, like an error, only signals that the second
    // stage can begin.
    listeners.onIdentifier = [](const std::string&) { _secondStage(); };
    listeners.onError = [](const std::string&) { _secondStage(); };
    // Status changes need no action here, since the answer to the prompt comes through the
    // callback given to requestAuthorisation.
    listeners.onAuthorisationChanged = [](platform::TrackingStatus) {};
    tracking.setListeners(std::move(listeners));
    s.trackingRequest = context.scheduler().setTimeout(TRACKING_REQUEST_DELAY_MS,
                                                       [] { _requestTrackingAuthorisation(); });
  });
  // If setting the listeners or the timer failed, nothing else would trigger the second stage.
  if (!arranged) _secondStage();
}

void AppAneManager::_requestTrackingAuthorisation() {
  const auto services = AppAneManager::services();
  if (!services) return;
  // Stays false when the call throws or reports that no request was made. No answer can then be
  // counted on, so the second stage starts directly.
  bool requested = false;
  swallowServiceErrors("tracking authorisation", [&] {
    requested = services->tracking().requestAuthorisation([](platform::TrackingStatus status) {
      _trackingAuthorisation_answerHandler(static_cast<int>(status));
    });
  });
  if (!requested) _secondStage();
}

void AppAneManager::_trackingAuthorisation_answerHandler(int status) {
  // The status travels as an int, which keeps the enum out of the header, and is cast back here.
  // Every answer but Authorised skips the identifier request.
  if (static_cast<platform::TrackingStatus>(status) != platform::TrackingStatus::Authorised) {
    _secondStage();
    return;
  }
  const auto services = AppAneManager::services();
  if (!services) return;
  // The identifier (or an error) arrives through the listeners, which run the second stage.
  if (!swallowServiceErrors("tracking authorisation",
                            [&] { services->tracking().requestIdentifier(); })) {
    _secondStage();
  }
}

void AppAneManager::_secondStage() {
  State& s = state();
  if (s.secondStageDone) return;
  // Set before the work begins, so a listener or callback that fires during it returns at the
  // guard above.
  s.secondStageDone = true;
  // Drops a prompt that has not been shown yet, as its answer would no longer change anything.
  s.trackingRequest.disconnect();
  const auto services = AppAneManager::services();
  if (!services) return;

  swallowServiceErrors("tracking authorisation", [&] {
    if (services->tracking().available()) services->tracking().clearListeners();
  });
  // Each of these looks the services up again and handles its own errors, so one that fails does
  // not hold up the next.
  ConsentManager::init();
  FirebaseManager::init();
  RaterManager::init();
  FacebookManager::init();

  platform::SystemGestures& gestures = services->systemGestures();
  swallowServiceErrors("system gestures", [&] {
    if (!gestures.available()) return;
    gestures.initialize();
    gestures.setDeferredEdges(DEFERRED_SYSTEM_GESTURE_EDGES);
    gestures.setHomeIndicatorAutoHidden(false);
  });

  platform::GameAnalytics& game = services->gameAnalytics();
  swallowServiceErrors("game analytics", [&] {
    if (!game.available()) return;
    if (services->deviceApplication().osType() != GAME_ANALYTICS_OS) return;
    // Without credentials in the environment the service cannot start.
    if (!s.settings.hasGameKeys()) return;
    // Logging, version detection and keys are all set before initialize, so the service starts
    // with them in place.
    game.setInfoLog(true);
    game.setVerboseLog(false);
    game.setAutoDetectAppVersion(true);
    game.setGameKeys(s.settings.gameKey, s.settings.gameSecret);
    game.initialize();
  });
}

void AppAneManager::hideNavigation() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::DeviceApplication& app = services->deviceApplication();
  swallowServiceErrors("device application", [&] {
    if (app.available()) app.setSystemUiVisibility(SYSTEM_UI_HIDE_NAVIGATION);
  });
}

void AppAneManager::dispose() {
  // Cancelled first, so the prompt cannot come up after the services have been released.
  state().trackingRequest.disconnect();
  FirebaseManager::dispose();
  const auto services = AppAneManager::services();
  if (!services) return;
  // Each release has its own wrapper, so an error in one does not prevent the others. The stored
  // context and settings stay as they are.
  swallowServiceErrors("system gestures", [&] {
    if (services->systemGestures().available()) services->systemGestures().dispose();
  });
  swallowServiceErrors("device application", [&] {
    if (services->deviceApplication().available()) services->deviceApplication().dispose();
  });
  swallowServiceErrors("consent", [&] {
    if (services->consent().supported()) services->consent().dispose();
  });
}

std::shared_ptr<platform::DeviceServices> AppAneManager::services() {
  // The returned shared_ptr keeps the services alive while the caller uses them; callers must test
  // it for null.
  return state().services.lock();
}

platform::Context* AppAneManager::context() {
  State& s = state();
  // The services die with their context: while they live, so does the context.
  return s.services.expired() ? nullptr : s.context;
}

// Refers to the static state itself, so a later init or resetForTests changes what a held
// reference shows.
const ServicesSettings& AppAneManager::settings() { return state().settings; }

bool AppAneManager::secondStageDone() { return state().secondStageDone; }

void AppAneManager::resetForTests() {
  State& s = state();
  // Disconnected before the state is overwritten, so the timer cannot run against the fresh one.
  s.trackingRequest.disconnect();
  s = State{};
}

}  // namespace pimora
