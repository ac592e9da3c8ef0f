#pragma once

#include <string_view>

#include "platform/services/Analytics.h"

namespace pimora {

/// The app's only sender of analytics events. Each event is a write-only property: a
/// screen reports by assigning, as in `FirebaseManager::currentScreen = "HomeScreen";`.
/// Event names and parameter keys are a contract with the analytics backend. Events sent
/// before init reach the service as they are; without the service nothing is sent.
class FirebaseManager {
 public:
  /// A write-only property: assigning a text logs its event with it.
  class EventProperty {
   public:
    using Sender = void (*)(std::string_view value);
    explicit constexpr EventProperty(Sender send) : _send(send) {}
    EventProperty(const EventProperty&) = delete;
    const EventProperty& operator=(const EventProperty&) const = delete;
    /// Logs the event with `value`.
    const EventProperty& operator=(std::string_view value) const {
      _send(value);
      return *this;
    }

   private:
    Sender _send;
  };

  // Event names.
  static constexpr const char* SCREEN_VIEW = "screen_view";
  static constexpr const char* COLORING_BOOK = "coloring_book";
  static constexpr const char* EVERY_3RD_COLORING_BOOK_OPEN = "every_3rd_coloring_book_open";
  static constexpr const char* EVERY_3RD_COLORING_BOOK_FINISHED =
      "every_3rd_coloring_book_finished";
  static constexpr const char* EVERY_2ND_COLORING_BOOK_FINISHED =
      "every_2nd_coloring_book_finished";
  // Parameter keys.
  static constexpr const char* SCREEN_NAME = "screen_name";
  static constexpr const char* TAG_NAME = "tag_name";
  static constexpr const char* NAME = "name";
  /// The screen named with every tag choice.
  static constexpr const char* HOME_SCREEN = "HomeScreen";

  /// "screen_view" with "screen_name": the screen's name.
  static const EventProperty currentScreen;
  /// "screen_view" with "screen_name": "HomeScreen" and "tag_name": the tab or tag name.
  static const EventProperty currentTag;
  /// "coloring_book" with "name": the picture's class name.
  static const EventProperty selectedColoringBook;
  /// "every_3rd_coloring_book_open" with "name": the picture's class name.
  static const EventProperty every3rdColoringBookOpen;
  /// "every_3rd_coloring_book_finished" with "name": the picture's class name.
  static const EventProperty every3rdColoringBookFinished;
  /// "every_2nd_coloring_book_finished" with "name": the picture's class name.
  static const EventProperty every2ndColoringBookFinished;

  /// Reads the service's options and starts it, if the device has it.
  static void init();
  /// Releases the service, if the device has it.
  static void dispose();

  FirebaseManager() = delete;

 private:
  static void _logEvent(const char* name, const platform::EventParams& params);
  static void _currentScreen(std::string_view value);
  static void _currentTag(std::string_view value);
  static void _selectedColoringBook(std::string_view value);
  static void _every3rdColoringBookOpen(std::string_view value);
  static void _every3rdColoringBookFinished(std::string_view value);
  static void _every2ndColoringBookFinished(std::string_view value);
};

}  // namespace pimora
