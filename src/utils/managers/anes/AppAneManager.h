#pragma once

#include <memory>

#include "utils/managers/anes/ServicesSettings.h"

namespace pimora::platform {
class Context;
class DeviceServices;
}  // namespace pimora::platform

namespace pimora {

/// Starts the device services in two stages. The first, in init, prepares the display and
/// asks for tracking authorisation a second later where the device has that prompt; the
/// second, once the answer is in (at once on devices without the prompt), starts consent,
/// analytics, rating, the social SDK, system gestures and game analytics, in that order,
/// at most once. Static; every service call checks the service first and swallows its
/// errors.
class AppAneManager {
 public:
  /// System UI visibility flags that hide the navigation bar.
  static constexpr int SYSTEM_UI_HIDE_NAVIGATION = 2;
  /// Delay before the tracking-authorisation prompt, in ms.
  static constexpr double TRACKING_REQUEST_DELAY_MS = 1000;
  /// Screen edges whose system gesture is deferred: none.
  static constexpr int DEFERRED_SYSTEM_GESTURE_EDGES = 0;
  /// The operating-system type on which game analytics runs.
  static constexpr const char* GAME_ANALYTICS_OS = "android";

  /// The first stage, with the settings read from the package and the environment.
  static void init(platform::Context& context);
  /// The first stage with the given settings.
  static void init(platform::Context& context, ServicesSettings settings);
  /// Hides the system navigation bar, where the device has one.
  static void hideNavigation();
  /// Releases analytics, system gestures, the device-application service and consent.
  static void dispose();

  /// The services of the context given to init; null before init or once it is gone.
  static std::shared_ptr<platform::DeviceServices> services();
  /// The context given to init while it lives; null otherwise.
  static platform::Context* context();
  /// The settings given to init.
  static const ServicesSettings& settings();
  /// Whether the second stage has run.
  static bool secondStageDone();

  /// Forgets everything (for test fixtures).
  static void resetForTests();

  AppAneManager() = delete;

 private:
  struct State;
  static State& state();
  static void _requestTrackingAuthorisation();
  static void _trackingAuthorisation_answerHandler(int status);
  static void _secondStage();
};

}  // namespace pimora
