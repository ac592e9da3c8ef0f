#pragma once

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/DeviceServices.h"

namespace pimora::testing {

/// One log shared by the fakes, so a test can check the order of calls across services.
using CallLog = std::vector<std::string>;

/// Throws from the calls whose names are in `failing`.
struct Failing {
  // Holds complete log lines, arguments included: "social.autoInit on" makes only the switching on
  // fail, while "social.autoInit" alone matches nothing.
  std::set<std::string> failing;
  // Runs after the line has been logged, so a failed call still shows up in the log. The set is
  // read on each call, which lets a test change it halfway.
  void check(const std::string& call) const {
    if (failing.count(call) != 0) throw std::runtime_error(call + " failed");
  }
};

class FakeDeviceApplication : public platform::DeviceApplication, public Failing {
 public:
  explicit FakeDeviceApplication(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  void initialize() override {
    record("app.initialize");
    // Lets a test act in the middle of startup. It is skipped when "app.initialize" is set to
    // fail, because record throws first.
    if (onInitialize) onInitialize();
  }
  void setSystemUiVisibility(int flags) override {
    record("app.visibility " + std::to_string(flags));
  }
  // Just the Never cutout mode is told apart; the rest are logged as "other". Full screen with
  // Never gives "app.displayMode full never".
  void setDisplayMode(bool fullScreen, platform::CutoutMode cutout) override {
    record(std::string("app.displayMode ") + (fullScreen ? "full" : "normal") +
           (cutout == platform::CutoutMode::Never ? " never" : " other"));
  }
  double cutoutTopInset() const override { return 0; }
  std::string osType() const override { return os; }
  void dispose() override { record("app.dispose"); }
  // Returned by osType(), so a test can change the platform the code believes it runs on.
  std::string os = "android";
  std::function<void()> onInitialize;

 private:
  // Logging comes before the check in this and the other fakes; swapped round, a failing call
  // would leave no trace and tests could not tell it from one that was not made.
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

class FakeTracking : public platform::TrackingAuthorization, public Failing {
 public:
  explicit FakeTracking(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  void setListeners(Listeners l) override {
    record("tracking.listen");
    listeners = std::move(l);
  }
  // Assigning an empty Listeners drops the stored callbacks, so a test can see from the field that
  // they were removed.
  void clearListeners() override {
    record("tracking.stopListening");
    listeners = {};
  }
  // Nothing is answered here: the callback waits in the answer field until the test invokes it
  // with a status, which keeps the caller in its waiting state for as long as the test wants. The
  // callback is stored even when requestPossible is false.
  bool requestAuthorisation(std::function<void(platform::TrackingStatus)> a) override {
    record("tracking.request");
    answer = std::move(a);
    return requestPossible;
  }
  void requestIdentifier() override { record("tracking.identifier"); }

  // Set to false to act out a request that cannot be made; requestAuthorisation then returns
  // false.
  bool requestPossible = true;
  Listeners listeners;
  std::function<void(platform::TrackingStatus)> answer;

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

// Plays the consent flow step by step. Update and load finish only when the test invokes one of
// the stored callbacks, so success and failure are both in the test's hands.
class FakeConsent : public platform::ConsentService, public Failing {
 public:
  explicit FakeConsent(CallLog& log) : log_(log) {}
  bool supported() const override { return true; }
  void initialize() override { record("consent.initialize"); }
  void reset() override { record("consent.reset"); }
  // The callbacks are stored after record, so if "consent.update" is set to fail, the fields keep
  // their earlier content, which is empty on a new fake.
  void requestInfoUpdate(std::function<void()> ok, std::function<void()> fail) override {
    record("consent.update");
    onUpdated = std::move(ok);
    onUpdateFailed = std::move(fail);
  }
  bool formAvailable() const override { return form; }
  // A filled onLoaded also tells a test that a load was requested, since no other method sets it.
  void loadForm(std::function<void()> ok, std::function<void()> fail) override {
    record("consent.loadForm");
    onLoaded = std::move(ok);
    onLoadFailed = std::move(fail);
  }
  int status() const override { return consentStatus; }
  void showForm() override { record("consent.showForm"); }
  void dispose() override { record("consent.dispose"); }

  // The default form and status describe a case where a form exists and consent is required; tests
  // change them before firing onUpdated.
  bool form = true;
  int consentStatus = STATUS_REQUIRED;
  std::function<void()> onUpdated, onUpdateFailed, onLoaded, onLoadFailed;

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

class FakeAnalytics : public platform::Analytics, public Failing {
 public:
  explicit FakeAnalytics(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  void initialize() override { record("analytics.initialize"); }
  // Name and parameters end up in one line, in the order params iterates them: coloring_book with
  // name Picture01 becomes "analytics.event coloring_book name=Picture01". A failing entry
  // therefore has to include the parameters too.
  void logEvent(const std::string& name, const platform::EventParams& params) override {
    std::string line = "analytics.event " + name;
    for (const auto& [k, v] : params) line += " " + k + "=" + v;
    record(line);
  }
  void dispose() override { record("analytics.dispose"); }

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

// Logs the configuration and the dialog choices but does not act on them. A choice such as
// RateChosen leaves ratingState as it was, so a test that needs a rated or declined user must set
// the state itself.
class FakeRating : public platform::RatingService, public Failing {
 public:
  explicit FakeRating(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  // The listener is not kept, so this fake cannot send reports back to the app.
  void setReportListener(std::function<void(platform::RatingReport)>) override {
    record("rating.listen");
  }
  void setAppIds(const std::string& a, const std::string& i) override {
    record("rating.appIds " + a + " " + i);
  }
  void setStorePage(const std::string& url) override { record("rating.storePage " + url); }
  void setTimeBeforeReminding(int d) override {
    record("rating.timeBeforeReminding " + std::to_string(d));
  }
  void setSignificantEventsUntilPrompt(int n) override {
    record("rating.significantEvents " + std::to_string(n));
  }
  void setDaysUntilPrompt(int d) override { record("rating.days " + std::to_string(d)); }
  void setLaunchesUntilPrompt(int n) override { record("rating.launches " + std::to_string(n)); }
  void setAutoPrompt(bool on) override {
    record(std::string("rating.autoPrompt ") + (on ? "on" : "off"));
  }
  void setAllConditionsRequired(bool on) override {
    record(std::string("rating.allConditions ") + (on ? "on" : "off"));
  }
  // Only the title goes into the log, to keep it readable; the full texts are stored first, so
  // they can be inspected even if the call is set to fail.
  void setDialogTexts(const platform::RatingTexts& t) override {
    texts = t;
    record("rating.texts " + t.title);
  }
  void applicationLaunched() override { record("rating.launched"); }
  platform::RatingState state() const override { return ratingState; }
  bool inAppReviewSupported() const override { return inAppReview; }
  void requestInAppReview() override { record("rating.inAppReview"); }
  // Takes milliseconds and logs the plain number, so a test with a fixed clock can compare the
  // exact time.
  void setLastPromptDate(std::int64_t ms) override {
    record("rating.lastPrompt " + std::to_string(ms));
  }
  void showRateDialog() override { record("rating.serviceDialog"); }
  /// The app's own dialog: "rating.dialog" when shown, then the choice.
  void recordDialogEvent(platform::RatingReport event) override {
    switch (event) {
      case platform::RatingReport::DialogDisplayed: record("rating.dialog"); break;
      case platform::RatingReport::RateChosen: record("rating.rate"); break;
      case platform::RatingReport::LaterChosen: record("rating.later"); break;
      case platform::RatingReport::DeclineChosen: record("rating.decline"); break;
      case platform::RatingReport::DialogCancelled: record("rating.cancelled"); break;
      default: record("rating.other"); break;
    }
  }

  // The two answers that decide between review, dialog and nothing; by default the user has not
  // rated and there is no in-app review.
  platform::RatingState ratingState = platform::RatingState::NotRated;
  bool inAppReview = false;
  platform::RatingTexts texts;

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

class FakeSocialSdk : public platform::SocialSdk, public Failing {
 public:
  explicit FakeSocialSdk(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  // The error listener is dropped; a test provokes errors through the failing set instead.
  void setErrorListener(std::function<void(const std::string&)>) override {
    record("social.listen");
  }
  bool autoInitEnabled() const override { return autoInit; }
  // The value is stored before the call is logged and checked, so a setter that is made to throw
  // has still changed the switch. The two setters below work the same way.
  void setAutoInitEnabled(bool on) override {
    autoInit = on;
    record(std::string("social.autoInit ") + (on ? "on" : "off"));
  }
  bool autoLogAppEventsEnabled() const override { return autoLog; }
  void setAutoLogAppEventsEnabled(bool on) override {
    autoLog = on;
    record(std::string("social.autoLog ") + (on ? "on" : "off"));
  }
  bool advertiserTrackingEnabled() const override { return tracking; }
  void setAdvertiserTrackingEnabled(bool on) override {
    tracking = on;
    record(std::string("social.tracking ") + (on ? "on" : "off"));
  }
  void initialize() override { record("social.initialize"); }
  // All three start as on, so a test that expects "off" sees a real change.
  bool autoInit = true, autoLog = true, tracking = true;

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

class FakeSystemGestures : public platform::SystemGestures, public Failing {
 public:
  explicit FakeSystemGestures(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  void initialize() override { record("gestures.initialize"); }
  // The mask is logged as a decimal number, for example 5 as "gestures.edges 5".
  void setDeferredEdges(int mask) override { record("gestures.edges " + std::to_string(mask)); }
  void setHomeIndicatorAutoHidden(bool on) override {
    record(std::string("gestures.autoHide ") + (on ? "on" : "off"));
  }
  void dispose() override { record("gestures.dispose"); }

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

class FakeGameAnalytics : public platform::GameAnalytics, public Failing {
 public:
  explicit FakeGameAnalytics(CallLog& log) : log_(log) {}
  bool available() const override { return true; }
  void setInfoLog(bool on) override { record(std::string("game.info ") + (on ? "on" : "off")); }
  void setVerboseLog(bool on) override {
    record(std::string("game.verbose ") + (on ? "on" : "off"));
  }
  void setAutoDetectAppVersion(bool on) override {
    record(std::string("game.autoVersion ") + (on ? "on" : "off"));
  }
  // Both values are logged in clear, separated by a space, so tests should pass made-up ones.
  void setGameKeys(const std::string& key, const std::string& secret) override {
    record("game.keys " + key + " " + secret);
  }
  void initialize() override { record("game.initialize"); }

 private:
  void record(const std::string& call) {
    log_.push_back(call);
    check(call);
  }
  CallLog& log_;
};

/// Pointers to the fakes put into a context's services.
struct Fakes {
  FakeDeviceApplication* app = nullptr;
  FakeTracking* tracking = nullptr;
  FakeConsent* consent = nullptr;
  FakeAnalytics* analytics = nullptr;
  FakeRating* rating = nullptr;
  FakeSocialSdk* social = nullptr;
  FakeSystemGestures* gestures = nullptr;
  FakeGameAnalytics* game = nullptr;
};

/// Replaces every service of `services` by a fake logging into `log`; without tracking
/// the desktop's unavailable prompt stays.
inline Fakes installFakes(platform::DeviceServices& services, CallLog& log, bool withTracking) {
  Fakes f;
  auto app = std::make_unique<FakeDeviceApplication>(log);
  // The raw pointer has to be taken before the move, since the unique_ptr is null afterwards. The
  // same order is kept for each service below.
  f.app = app.get();
  services.setDeviceApplication(std::move(app));
  if (withTracking) {
    auto tracking = std::make_unique<FakeTracking>(log);
    f.tracking = tracking.get();
    services.setTracking(std::move(tracking));
  }
  auto consent = std::make_unique<FakeConsent>(log);
  f.consent = consent.get();
  services.setConsent(std::move(consent));
  auto analytics = std::make_unique<FakeAnalytics>(log);
  f.analytics = analytics.get();
  services.setAnalytics(std::move(analytics));
  auto rating = std::make_unique<FakeRating>(log);
  f.rating = rating.get();
  services.setRating(std::move(rating));
  auto social = std::make_unique<FakeSocialSdk>(log);
  f.social = social.get();
  services.setSocialSdk(std::move(social));
  auto gestures = std::make_unique<FakeSystemGestures>(log);
  f.gestures = gestures.get();
  services.setSystemGestures(std::move(gestures));
  auto game = std::make_unique<FakeGameAnalytics>(log);
  f.game = game.get();
  services.setGameAnalytics(std::move(game));
  return f;
}

}  // namespace pimora::testing
