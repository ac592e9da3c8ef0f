/*
 * Keeps a process-wide map from text names to factories, so a screen can be made from a name known
 * only at run time. build() or registerClass() has to run before createInstance() can find
 * anything, and registering a name again replaces its factory.
 */
#include "model/enum/References.h"

#include <map>

#include "platform/core/Log.h"
#include "screens/boardScreen/BoardScreen.h"
#include "screens/homeScreen/HomeScreen.h"
#include "screens/settingsScreen/SettingsScreen.h"
#include "utils/view/Activity.h"

namespace pimora {
namespace {

// The function-local static is built on first use, whatever the initialisation order; std::less<>
// lets lookups take a string_view without building a std::string.
std::map<std::string, References::Factory, std::less<>>& registry() {
  static std::map<std::string, References::Factory, std::less<>> classes;
  return classes;
}

}  // namespace

void References::build() {
  registerClass("screens.homeScreen.HomeScreen", [] { return std::make_shared<HomeScreen>(); });
  registerClass("screens.boardScreen.BoardScreen", [] { return std::make_shared<BoardScreen>(); });
  registerClass(SettingsScreen::CLASS_NAME, [] { return std::make_shared<SettingsScreen>(); });
}

void References::registerClass(std::string name, Factory factory) {
  registry().insert_or_assign(std::move(name), std::move(factory));
}

bool References::has(std::string_view name) { return registry().contains(name); }

std::shared_ptr<Activity> References::createInstance(std::string_view name) {
  const auto it = registry().find(name);
  // An empty std::function would throw when called, so it is handled like an unknown name.
  if (it == registry().end() || !it->second) {
    platform::log::warn("References: no class registered as \"" + std::string(name) + "\"");
    return nullptr;
  }
  return it->second();
}

void References::resetForTests() { registry().clear(); }

}  // namespace pimora
