#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/MessageBox.h"
#include "platform/services/RatingService.h"
#include "platform/services/UrlOpener.h"

namespace pimora::platform {

/// Rating on a desktop: the dialog is a message box with the configured texts; choosing to
/// rate opens the store page and records the user as having rated. The state ("rated",
/// "declined") and the last prompt date survive between runs in a small JSON file; a
/// missing or damaged file counts as never asked. There is no in-app review sheet.
class DesktopRatingService : public RatingService {
 public:
  /// The state file's name in the private storage directory.
  static constexpr const char* FILE_NAME = "rating.json";

  /// Boxes go through `boxes`, the store page through `urls`; the state lives in `stateFile`.
  DesktopRatingService(std::shared_ptr<MessageBox> boxes, std::shared_ptr<UrlOpener> urls,
                       std::filesystem::path stateFile);

  bool available() const override { return true; }
  void setReportListener(std::function<void(RatingReport)> listener) override;
  void setAppIds(const std::string& android, const std::string& ios) override;
  void setStorePage(const std::string& url) override { storePage_ = url; }
  void setTimeBeforeReminding(int days) override { timeBeforeReminding_ = days; }
  void setSignificantEventsUntilPrompt(int count) override { significantEvents_ = count; }
  void setDaysUntilPrompt(int days) override { daysUntilPrompt_ = days; }
  void setLaunchesUntilPrompt(int count) override { launchesUntilPrompt_ = count; }
  void setAutoPrompt(bool on) override { autoPrompt_ = on; }
  void setAllConditionsRequired(bool on) override { allConditionsRequired_ = on; }
  void setDialogTexts(const RatingTexts& texts) override { texts_ = texts; }

  void applicationLaunched() override { ++launches_; }
  RatingState state() const override;
  bool inAppReviewSupported() const override { return false; }
  void requestInAppReview() override {}
  void setLastPromptDate(std::int64_t unixMs) override;
  /// Asks with the three buttons (rate, later, decline). Rate opens the store page and
  /// records "rated"; decline records "declined"; later and a box that could not be shown
  /// change nothing.
  void showRateDialog() override;
  /// Rate chosen records "rated", decline "declined"; every event is reported.
  void recordDialogEvent(RatingReport event) override;

  // What was configured, for tests.
  const RatingTexts& texts() const { return texts_; }
  const std::string& androidAppId() const { return androidId_; }
  const std::string& iosAppId() const { return iosId_; }
  const std::string& storePage() const { return storePage_; }
  int timeBeforeReminding() const { return timeBeforeReminding_; }
  int significantEventsUntilPrompt() const { return significantEvents_; }
  int daysUntilPrompt() const { return daysUntilPrompt_; }
  int launchesUntilPrompt() const { return launchesUntilPrompt_; }
  bool autoPrompt() const { return autoPrompt_; }
  bool allConditionsRequired() const { return allConditionsRequired_; }
  int launches() const { return launches_; }
  std::int64_t lastPromptDate() const;

 private:
  struct Saved {
    RatingState state = RatingState::NotRated;
    std::int64_t lastPromptMs = 0;
  };
  Saved load() const;
  void save(const Saved& saved) const;
  void report(RatingReport what) const;

  std::shared_ptr<MessageBox> boxes_;
  std::shared_ptr<UrlOpener> urls_;
  std::filesystem::path stateFile_;
  std::function<void(RatingReport)> listener_;
  RatingTexts texts_;
  std::string androidId_;
  std::string iosId_;
  std::string storePage_;
  int timeBeforeReminding_ = 0;
  int significantEvents_ = 0;
  int daysUntilPrompt_ = 0;
  int launchesUntilPrompt_ = 0;
  bool autoPrompt_ = true;
  bool allConditionsRequired_ = true;
  int launches_ = 0;
};

}  // namespace pimora::platform
