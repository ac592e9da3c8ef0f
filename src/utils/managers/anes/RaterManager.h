#pragma once

#include <string_view>

#include "platform/services/RatingService.h"

namespace pimora::platform {
class Container;
}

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
  /// Local-store keys: the completion counts the prompt was shown at (a list of numbers),
  /// and whether the user declined (no prompt ever after).
  static constexpr const char* RATE_ASKED_AT = "rate_prompt_asked_at";
  static constexpr const char* RATE_DECLINED = "rate_prompt_declined";
  /// Button indexes of the rating dialog.
  static constexpr int RATE_BUTTON = 0;
  static constexpr int LATER_BUTTON = 1;
  static constexpr int DECLINE_BUTTON = 2;

  /// The gallery's ask after `finished` pictures: shows the prompt on `host` unless it was
  /// already shown at this count or the user declined it once.
  static void askAfterFinishing(platform::Container& host, long long finished);
  /// Unless the user has rated or declined: requests the in-app review and records now as
  /// the last prompt where the device has it, else shows the app's own rating dialog on
  /// `host` (title, message and the rate, later and decline buttons in the device's
  /// language). Rate opens the store page only after the grown-up check; decline stops
  /// every later prompt. True when something was shown.
  static bool showRateDialog(platform::Container& host);

  /// The dialog's texts for a two-letter language code; "en"'s for a code not in the table.
  static platform::RatingTexts dialogTexts(std::string_view language);

  RaterManager() = delete;
};

}  // namespace pimora
