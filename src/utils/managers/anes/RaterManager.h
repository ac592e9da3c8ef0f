#pragma once

#include <string_view>

#include "platform/services/RatingService.h"

namespace pimora {

/// Asks for a rating in the app store when the app decides to: the system's in-app review
/// where the device has one, else the rating service's dialog in the device's language.
/// The service never prompts by itself. Static.
class RaterManager {
 public:
  static constexpr int TIME_BEFORE_REMINDING = -1;
  static constexpr int SIGNIFICANT_EVENTS_UNTIL_PROMPT = 3;
  static constexpr int DAYS_UNTIL_PROMPT = -1;
  static constexpr int LAUNCHES_UNTIL_PROMPT = -1;
  static constexpr bool AUTO_PROMPT = false;
  static constexpr bool ALL_CONDITIONS_REQUIRED = false;
  /// The language whose texts stand in for one without its own.
  static constexpr const char* DEFAULT_LANGUAGE = "en";

  /// Listens to the service's reports (ignoring them), configures it (store ids and page
  /// from the build's settings, the prompt rules above, the texts in the device's
  /// language), then reports one launch. Errors are swallowed; one in the configuration
  /// leaves the rest of it unapplied.
  static void init();
  /// Unless the user has rated: requests the in-app review and records now as the last
  /// prompt where the device has it, else shows the service's dialog.
  static void showRateDialog();

  /// The dialog's texts for a two-letter language code; "en"'s for a code not in the table.
  static platform::RatingTexts dialogTexts(std::string_view language);

  RaterManager() = delete;
};

}  // namespace pimora
