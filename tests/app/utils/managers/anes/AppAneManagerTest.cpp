/*
 * Checks the order in which AppAneManager brings up the device services, and that a failing
 * service does not hold up the others. The fakes write their calls to one shared log, which the
 * tests compare whole or count by entry. Start-up has two stages: the first sets up the
 * application service, the second goes from consent to game analytics. With a tracking service
 * present the second stage waits for the user's answer, played here by the scheduler's manual
 * clock and the fake's listeners; without one it runs inside init.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/FirebaseManager.h"

namespace pimora {
namespace {

using testing::CallLog;
using testing::Fakes;

// Both values are shared by the settings and by the expected "game.keys" entry, so the two sides
// cannot drift apart.
const std::string kKey(32, 'a');
const std::string kSecret(40, 'F');

ServicesSettings settingsWithKeys() {
  ServicesSettings s;
  s.androidAppId = "pl.example.app";
  s.iosAppId = "123456";
  s.storePageUrl = "https://example.org/store";
  s.gameKey = kKey;
  s.gameSecret = kSecret;
  return s;
}

/// The calls of the first stage on a device that has the device-application service.
const std::vector<std::string> kFirstStage{"app.initialize", "app.visibility 2",
                                           "app.displayMode full never"};

/// The calls of the second stage with the fakes and settingsWithKeys, on "android".
const std::vector<std::string> kSecondStage{
    "consent.initialize",
    "consent.update",
    "analytics.initialize",
    "rating.listen",
    "rating.appIds pl.example.app 123456",
    "rating.storePage https://example.org/store",
    "rating.timeBeforeReminding -1",
    "rating.significantEvents 3",
    "rating.days -1",
    "rating.launches -1",
    "rating.autoPrompt off",
    "rating.allConditions off",
    "rating.texts Rate this game",
    "rating.launched",
    "social.listen",
    "social.autoInit off",
    "social.autoLog off",
    "social.tracking off",
    "social.initialize",
    "gestures.initialize",
    "gestures.edges 0",
    "gestures.autoHide off",
    "game.info on",
    "game.verbose off",
    "game.autoVersion on",
    "game.keys " + kKey + " " + kSecret,
    "game.initialize",
};

// The first list is taken by value, so the second is appended to a copy and constants such as
// kFirstStage stay as they are.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class AppAneManagerTest : public testing::AppTest {
 protected:
  Fakes start(bool withTracking, ServicesSettings settings = settingsWithKeys()) {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    // Set before init, so that the expected "rating.texts Rate this game" does not depend on a
    // default language.
    device().setLanguage("en");
    // The fakes must be in place before init, which runs the first stage at once and, without
    // tracking, the second as well. The returned handles let a test answer the prompt later.
    Fakes fakes = testing::installFakes(context().services(), log_, withTracking);
    AppAneManager::init(context(), std::move(settings));
    return fakes;
  }
  std::size_t count(const std::string& call) const {
    // Entries must match in full: "rating.days -1" is counted, while "rating.days" alone would
    // give 0.
    return static_cast<std::size_t>(std::count(log_.begin(), log_.end(), call));
  }
  CallLog log_;
};

TEST_F(AppAneManagerTest, WithoutTheTrackingPromptBothStagesRunInsideInit) {
  start(false);
  EXPECT_TRUE(AppAneManager::secondStageDone());
  EXPECT_EQ(log_, concat(kFirstStage, kSecondStage));
  // Without a prompt its one-second timer must not be set at all.
  EXPECT_EQ(scheduler().pendingTimers(), 0u);
}

TEST_F(AppAneManagerTest, WithThePromptNothingStartsBeforeTheAnswer) {
  Fakes fakes = start(true);
  EXPECT_EQ(log_, concat(kFirstStage, {"tracking.listen"}));
  // The delay is checked from both sides: at 999 ms there is no request yet, and one more
  // millisecond brings it.
  scheduler().advanceTime(999);
  EXPECT_EQ(count("tracking.request"), 0u) << "the prompt comes one second after start-up";
  scheduler().advanceTime(1);
  EXPECT_EQ(count("tracking.request"), 1u);
  // A whole minute without an answer must not start the services: the wait has no time limit
  // within that span.
  scheduler().advanceTime(60'000);
  EXPECT_FALSE(AppAneManager::secondStageDone()) << "the second stage waits for the answer";
  EXPECT_EQ(count("consent.initialize"), 0u);

  log_.clear();
  fakes.tracking->answer(platform::TrackingStatus::Authorised);
  EXPECT_EQ(log_, (std::vector<std::string>{"tracking.identifier"}));
  EXPECT_FALSE(AppAneManager::secondStageDone()) << "authorised: waits for the identifier";

  log_.clear();
  // Both an identifier and an error arrive: the second stage runs once.
  auto listeners = fakes.tracking->listeners;
  // The listeners were copied beforehand because the first report makes the manager stop
  // listening, and the test still has to deliver the two late ones.
  listeners.onIdentifier("IDFA-1");
  listeners.onError("late error");
  listeners.onAuthorisationChanged(platform::TrackingStatus::Denied);
  EXPECT_TRUE(AppAneManager::secondStageDone());
  // Listening stops before the services start, and a single run of the second stage shows that the
  // late error and the late denial changed nothing.
  EXPECT_EQ(log_, concat({"tracking.stopListening"}, kSecondStage));
}

TEST_F(AppAneManagerTest, EveryWayThroughThePromptStartsTheServicesOnce) {
  struct Case {
    const char* what;
    std::function<void(Fakes&)> before;  // before the request
    // Where this is null no answer is given, and the second stage has to follow from the failed
    // request itself.
    std::function<void(Fakes&)> after;   // after the request, at 1000 ms
    // Whether the log should hold a call for the identifier. It is true even where that call
    // throws, as the fake logs a call before it fails.
    bool identifierRequested;
  };
  const Case cases[] = {
      {"denied", nullptr, [](Fakes& f) { f.tracking->answer(platform::TrackingStatus::Denied); },
       false},
      {"restricted", nullptr,
       [](Fakes& f) { f.tracking->answer(platform::TrackingStatus::Restricted); }, false},
      {"authorised, then an error", nullptr,
       [](Fakes& f) {
         f.tracking->answer(platform::TrackingStatus::Authorised);
         f.tracking->listeners.onError("no identifier");
       },
       true},
      {"the request cannot be made", [](Fakes& f) { f.tracking->requestPossible = false; }, nullptr,
       false},
      {"the request throws", [](Fakes& f) { f.tracking->failing = {"tracking.request"}; }, nullptr,
       false},
      {"the identifier request throws",
       [](Fakes& f) { f.tracking->failing = {"tracking.identifier"}; },
       [](Fakes& f) { f.tracking->answer(platform::TrackingStatus::Authorised); }, true},
  };
  for (const Case& c : cases) {
    log_.clear();
    // The manager is static: without the reset a case would find the second stage already done by
    // the one before it.
    AppAneManager::resetForTests();
    Fakes fakes = start(true);
    if (c.before) c.before(fakes);
    scheduler().advanceTime(1000);
    if (c.after) c.after(fakes);
    EXPECT_TRUE(AppAneManager::secondStageDone()) << c.what;
    EXPECT_EQ(count("analytics.initialize"), 1u) << c.what;
    EXPECT_EQ(count("game.initialize"), 1u) << c.what;
    EXPECT_EQ(count("tracking.identifier"), c.identifierRequested ? 1u : 0u) << c.what;
    // Late reports change nothing.
    if (fakes.tracking->answer) fakes.tracking->answer(platform::TrackingStatus::Denied);
    // The late answer is given only if the fake holds one to call, which covers the cases where
    // the request itself failed.
    EXPECT_EQ(count("analytics.initialize"), 1u) << c.what;
  }
}

TEST_F(AppAneManagerTest, AFailureWhileArrangingThePromptStartsTheServicesAtOnce) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  Fakes fakes = testing::installFakes(context().services(), log_, true);
  // Listening comes before the request, so when it fails no answer could ever be heard. Waiting
  // for one would leave the services off for good.
  fakes.tracking->failing = {"tracking.listen"};
  AppAneManager::init(context(), settingsWithKeys());
  EXPECT_TRUE(AppAneManager::secondStageDone());
  EXPECT_EQ(count("tracking.request"), 0u);
  // Twice the delay of the prompt, so a timer left behind would have fired by now.
  scheduler().advanceTime(2000);
  EXPECT_EQ(count("tracking.request"), 0u) << "no prompt is left pending";
}

TEST_F(AppAneManagerTest, GameAnalyticsRunsOnlyOnAndroidWithCredentials) {
  struct Case {
    const char* os;
    bool keys;
    bool started;
  };
  // The first row meets both conditions, and each of the others takes one away: the system, then
  // the key.
  const Case cases[] = {{"android", true, true}, {"ios", true, false}, {"android", false, false}};
  for (const Case& c : cases) {
    log_.clear();
    AppAneManager::resetForTests();
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    Fakes fakes = testing::installFakes(context().services(), log_, false);
    // The system name has to be set before init, since the second stage runs inside it.
    fakes.app->os = c.os;
    ServicesSettings settings = settingsWithKeys();
    // Clearing the key is enough to count as having no credentials; the secret stays set.
    if (!c.keys) settings.gameKey.clear();
    AppAneManager::init(context(), settings);
    EXPECT_EQ(count("game.initialize"), c.started ? 1u : 0u) << c.os << " " << c.keys;
    // The gestures start in each case, so a 0 for the game service comes from its own conditions
    // and not from a second stage that did not run.
    EXPECT_EQ(count("gestures.initialize"), 1u);
  }
}

TEST_F(AppAneManagerTest, FailingServicesNeitherStopTheOthersNorThrow) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  Fakes fakes = testing::installFakes(context().services(), log_, false);
  fakes.app->failing = {"app.initialize"};
  fakes.consent->failing = {"consent.initialize"};
  fakes.analytics->failing = {"analytics.initialize"};
  // This one fails in the middle of the rating set-up and not at its first call, to show that the
  // settings after it are skipped while the separate counting of the launch still takes place.
  fakes.rating->failing = {"rating.days -1"};
  fakes.social->failing = {"social.listen"};
  fakes.gestures->failing = {"gestures.initialize"};
  EXPECT_NO_THROW(AppAneManager::init(context(), settingsWithKeys()));
  EXPECT_TRUE(AppAneManager::secondStageDone());
  // Each failing service stops at its failure; the next ones still start.
  EXPECT_EQ(count("app.visibility 2"), 0u);
  EXPECT_EQ(count("consent.update"), 0u);
  EXPECT_EQ(count("rating.launches -1"), 0u) << "the rest of the configuration is skipped";
  EXPECT_EQ(count("rating.launched"), 1u) << "the launch is still counted";
  EXPECT_EQ(count("social.initialize"), 0u);
  EXPECT_EQ(count("gestures.edges 0"), 0u);
  EXPECT_EQ(count("game.initialize"), 1u);
}

TEST_F(AppAneManagerTest, HideNavigationAndDispose) {
  start(false);
  // The first stage has already logged "app.visibility 2", so the log is emptied to leave only the
  // entry made by hideNavigation.
  log_.clear();
  AppAneManager::hideNavigation();
  EXPECT_EQ(log_, (std::vector<std::string>{"app.visibility 2"}));
  log_.clear();
  AppAneManager::dispose();
  // The exact list fixes both the order of the disposals and which services take part.
  EXPECT_EQ(log_, (std::vector<std::string>{"analytics.dispose", "gestures.dispose", "app.dispose",
                                            "consent.dispose"}));
}

TEST_F(AppAneManagerTest, ADesktopSkipsEveryUnavailableService) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  // No fakes are installed and no settings given. The second stage still counts as done, so
  // nothing that waits for it is held up on a system without these services.
  EXPECT_NO_THROW(AppAneManager::init(context()));
  EXPECT_TRUE(AppAneManager::secondStageDone());
  EXPECT_NO_THROW(AppAneManager::hideNavigation());
  EXPECT_NO_THROW(AppAneManager::dispose());
}

TEST_F(AppAneManagerTest, CallsAfterTheContextIsGoneDoNothing) {
  // With the prompt present the second stage is still pending when the context goes away, which is
  // the state the rest of the test needs.
  start(true);
  EXPECT_NE(AppAneManager::services(), nullptr);
  EXPECT_EQ(AppAneManager::context(), &context());
  // A new context replaces the old one; the managers still point at the first.
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  EXPECT_EQ(AppAneManager::services(), nullptr);
  EXPECT_EQ(AppAneManager::context(), nullptr);
  EXPECT_NO_THROW(FirebaseManager::currentScreen = "HomeScreen");
  EXPECT_NO_THROW(AppAneManager::hideNavigation());
  EXPECT_NO_THROW(AppAneManager::dispose());
  // Two seconds are past the one-second delay of the prompt, yet the start-up begun for the first
  // context must not go on.
  scheduler().advanceTime(2000);
  EXPECT_FALSE(AppAneManager::secondStageDone());
}

}  // namespace
}  // namespace pimora
