#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pimora::platform {

/// What the rating dialog shows.
struct RatingTexts {
  std::string title;
  std::string message;
  std::string rateLabel;
  std::string laterLabel;
  std::string declineLabel;
};

/// Where the user stands with the rating service.
enum class RatingState { NotRated, Declined, Rated };

/// The service's reports about its dialog and the app's store identifier.
enum class RatingReport {
  DialogDisplayed,
  DialogCancelled,
  RateChosen,
  LaterChosen,
  DeclineChosen,
  IdentifierRetrieved,
  IdentifierError
};

/// The app-store rating service: a rating dialog and, where the system has one, the
/// in-app review sheet. It never prompts by itself unless configured to.
class RatingService {
 public:
  virtual ~RatingService() = default;
  virtual bool available() const = 0;
  /// Receives the service's reports (replacing an earlier listener).
  virtual void setReportListener(std::function<void(RatingReport)> listener) = 0;

  // Configuration; each setter may throw when the service rejects the value.
  virtual void setAppIds(const std::string& android, const std::string& ios) = 0;
  /// The address of the app's store page, for services that open it themselves.
  virtual void setStorePage(const std::string& url) = 0;
  virtual void setTimeBeforeReminding(int days) = 0;
  virtual void setSignificantEventsUntilPrompt(int count) = 0;
  virtual void setDaysUntilPrompt(int days) = 0;
  virtual void setLaunchesUntilPrompt(int count) = 0;
  virtual void setAutoPrompt(bool on) = 0;
  virtual void setAllConditionsRequired(bool on) = 0;
  virtual void setDialogTexts(const RatingTexts& texts) = 0;

  /// Counts one launch of the app.
  virtual void applicationLaunched() = 0;
  virtual RatingState state() const = 0;
  /// Whether the system's in-app review sheet exists on this device.
  virtual bool inAppReviewSupported() const = 0;
  virtual void requestInAppReview() = 0;
  /// The last time (Unix ms) the user was asked.
  virtual void setLastPromptDate(std::int64_t unixMs) = 0;
  /// Shows the service's own dialog with the configured texts.
  virtual void showRateDialog() = 0;
  /// Records what happened in the app's own rating dialog: DialogDisplayed, DialogCancelled,
  /// RateChosen (the store page was opened), LaterChosen or DeclineChosen. The base ignores it.
  virtual void recordDialogEvent(RatingReport event) { (void)event; }
};

}  // namespace pimora::platform
