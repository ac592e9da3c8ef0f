#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pimora {

class Activity;

/// The registry of classes created by name at run time: the screens, keyed by
/// their qualified names ("screens.homeScreen.HomeScreen").
class References {
 public:
  using Factory = std::function<std::shared_ptr<Activity>()>;

  /// Registers the app's classes; calling it again changes nothing.
  static void build();
  /// Adds or replaces the factory for a name.
  static void registerClass(std::string name, Factory factory);
  /// Whether a factory is registered under the name.
  static bool has(std::string_view name);
  /// A new instance of the named class; null (with a log line) for an unknown name.
  static std::shared_ptr<Activity> createInstance(std::string_view name);
  /// Forgets every registration (for test fixtures).
  static void resetForTests();
};

}  // namespace pimora
