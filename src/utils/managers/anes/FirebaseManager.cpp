/*
 * Turns assignments into analytics events. Each public property holds a pointer to a private
 * sender, which picks the event name and parameter keys and passes them to _logEvent, the one
 * place that reaches the service. No event is queued: if the services are gone or analytics is
 * unavailable, it is dropped.
 */
#include "utils/managers/anes/FirebaseManager.h"

#include <string>

#include "platform/services/DeviceServices.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/ServiceCall.h"

namespace pimora {

// The constexpr constructor and constant function addresses let these objects be initialised
// before any dynamic initialisation, so static objects elsewhere can use them.
const FirebaseManager::EventProperty FirebaseManager::currentScreen{
    &FirebaseManager::_currentScreen};
const FirebaseManager::EventProperty FirebaseManager::currentTag{&FirebaseManager::_currentTag};
const FirebaseManager::EventProperty FirebaseManager::selectedColoringBook{
    &FirebaseManager::_selectedColoringBook};
const FirebaseManager::EventProperty FirebaseManager::every3rdColoringBookOpen{
    &FirebaseManager::_every3rdColoringBookOpen};
const FirebaseManager::EventProperty FirebaseManager::every3rdColoringBookFinished{
    &FirebaseManager::_every3rdColoringBookFinished};
const FirebaseManager::EventProperty FirebaseManager::every2ndColoringBookFinished{
    &FirebaseManager::_every2ndColoringBookFinished};

void FirebaseManager::init() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::Analytics& analytics = services->analytics();
  swallowServiceErrors("analytics", [&] {
    if (analytics.available()) analytics.initialize();
  });
}

void FirebaseManager::dispose() {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::Analytics& analytics = services->analytics();
  swallowServiceErrors("analytics", [&] {
    if (analytics.available()) analytics.dispose();
  });
}

// Looks the service up for every event, so a sender holds no reference that could outlive the
// context.
void FirebaseManager::_logEvent(const char* name, const platform::EventParams& params) {
  const auto services = AppAneManager::services();
  if (!services) return;
  platform::Analytics& analytics = services->analytics();
  swallowServiceErrors("analytics", [&] {
    if (analytics.available()) analytics.logEvent(name, params);
  });
}

void FirebaseManager::_currentScreen(std::string_view value) {
  // Assigning "HomeScreen" to currentScreen ends here and logs screen_view with screen_name set to
  // "HomeScreen". The view is copied into a string because it does not own its text.
  _logEvent(SCREEN_VIEW, {{SCREEN_NAME, std::string(value)}});
}

void FirebaseManager::_currentTag(std::string_view value) {
  // Shares its event name with _currentScreen; the extra tag_name parameter tells the two apart.
  _logEvent(SCREEN_VIEW, {{SCREEN_NAME, HOME_SCREEN}, {TAG_NAME, std::string(value)}});
}

void FirebaseManager::_selectedColoringBook(std::string_view value) {
  _logEvent(COLORING_BOOK, {{NAME, std::string(value)}});
}

void FirebaseManager::_every3rdColoringBookOpen(std::string_view value) {
  // No counting happens here: one assignment sends one event, so the caller decides when an
  // opening is the third.
  _logEvent(EVERY_3RD_COLORING_BOOK_OPEN, {{NAME, std::string(value)}});
}

void FirebaseManager::_every3rdColoringBookFinished(std::string_view value) {
  _logEvent(EVERY_3RD_COLORING_BOOK_FINISHED, {{NAME, std::string(value)}});
}

void FirebaseManager::_every2ndColoringBookFinished(std::string_view value) {
  // As with the other interval events, the caller does the counting.
  _logEvent(EVERY_2ND_COLORING_BOOK_FINISHED, {{NAME, std::string(value)}});
}

}  // namespace pimora
