#pragma once

#include <memory>

#include "platform/display/Container.h"

namespace pimora {

class Activity;
class Intent;

/// Owns the container the screens live in and hands over from one screen to
/// the next. One shared instance.
class ScreensManager {
 public:
  /// The single instance, created on first use.
  static ScreensManager& getInstance();
  /// Drops the instance and its container (for test fixtures).
  static void resetForTests();

  ScreensManager(const ScreensManager&) = delete;
  ScreensManager& operator=(const ScreensManager&) = delete;

  /// Attaches the screens container on top of the parent.
  void init(platform::Container* parent);
  /// Adds an activity on top of the screens container without any transition.
  void addActivity(std::shared_ptr<Activity> activity);
  /// Creates the intent's screen by name and runs both transitions; an unknown
  /// name changes nothing.
  void startActivity(const std::shared_ptr<Intent>& intent);

  const platform::ContainerPtr& screensContainer() const { return _screensContainer; }
  /// The screen most recently started or added, null when none or gone.
  std::shared_ptr<Activity> activeActivity() const { return _activeActivity.lock(); }

 private:
  ScreensManager();

  platform::ContainerPtr _screensContainer;
  std::weak_ptr<Activity> _activeActivity;
};

}  // namespace pimora
