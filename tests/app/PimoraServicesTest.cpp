// Where the device services start, wake and end in the app's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/FirebaseManager.h"

namespace pimora {
namespace {

// Starts the app over recording fakes, or in the last test over the desktop services, and checks
// when each service call comes relative to the background, the strings and the home screen. The
// fakes write their calls as text to one shared log, so a test counts an entry or compares the
// whole log to check the order. Adding the app to the stage already starts the services, whereas
// the strings and the home screen need a scheduler turn, so a test picks its moment by whether it
// steps the scheduler first.
class PimoraServicesTest : public testing::AppTest {
 protected:
  // The fakes and the hook must be in place before addChild, because that call starts the
  // services. The hook takes a raw pointer, and the stage keeps the app alive after this method
  // returns.
  testing::Fakes start(bool withTracking) {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    device().setLanguage("en");
    testing::Fakes fakes = testing::installFakes(context().services(), log_, withTracking);
    auto app = std::make_shared<Pimora>();
    fakes.app->onInitialize = [this, raw = app.get()] {
      backgroundPaintedAtServices_ = raw->numChildren() != 0;
      stringsReadyAtServices_ = LanguageManager::ready();
    };
    stage().addChild(app);
    return fakes;
  }
  std::size_t count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(log_.begin(), log_.end(), call));
  }
  // Gives 0 both when there is no container yet and when it is empty.
  static std::size_t screenCount() {
    const auto& screens = ScreensManager::getInstance().screensContainer();
    return screens ? static_cast<std::size_t>(screens->numChildren()) : 0;
  }

  testing::CallLog log_;
  // Both flags begin as true, so an expectation of false also proves that the hook ran.
  bool backgroundPaintedAtServices_ = true;
  bool stringsReadyAtServices_ = true;
};

// No scheduler turn runs here, so everything expected has to happen inside addChild.
TEST_F(PimoraServicesTest, WithoutThePromptEveryServiceStartsBeforeTheStrings) {
  start(false);
  EXPECT_EQ(count("app.initialize"), 1u);
  EXPECT_FALSE(backgroundPaintedAtServices_) << "the services start before the background";
  EXPECT_FALSE(stringsReadyAtServices_);
  EXPECT_TRUE(AppAneManager::secondStageDone());
  EXPECT_EQ(count("analytics.initialize"), 1u);
  EXPECT_EQ(count("rating.launched"), 1u);
  EXPECT_FALSE(LanguageManager::ready()) << "the strings are read later";
}

TEST_F(PimoraServicesTest, TheHomeScreenDoesNotWaitForThePromptsAnswer) {
  testing::Fakes fakes = start(true);
  scheduler().step(0);
  EXPECT_EQ(screenCount(), 1u);
  EXPECT_FALSE(AppAneManager::secondStageDone());
  // The request comes only after the home screen is up, and the second stage stays open until the
  // answer arrives. A denial completes it too.
  scheduler().runFor(1000);
  EXPECT_EQ(count("tracking.request"), 1u);
  fakes.tracking->answer(platform::TrackingStatus::Denied);
  EXPECT_TRUE(AppAneManager::secondStageDone());
}

TEST_F(PimoraServicesTest, ActivationHidesTheNavigationAndExitReleasesTheServices) {
  start(false);
  scheduler().step(0);
  // Dropping the start-up entries lets the comparison cover the whole log: deactivation must add
  // nothing and activation exactly one entry.
  log_.clear();
  context().onDeactivate().dispatch();
  context().onActivate().dispatch();
  EXPECT_EQ(log_, (std::vector<std::string>{"app.visibility 2"}));
  log_.clear();
  context().onExiting().dispatch();
  EXPECT_EQ(log_, (std::vector<std::string>{"analytics.dispose", "gestures.dispose", "app.dispose",
                                            "consent.dispose"}));
}

TEST_F(PimoraServicesTest, OnTheDesktopEventsReachTheAnalyticsFileUntilExit) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  stage().addChild(std::make_shared<Pimora>());
  scheduler().step(0);
  const auto file = context().paths().data / "analytics.jsonl";
  // Reads the file afresh on each call, and a file that cannot be opened counts as no lines.
  const auto lines = [&] {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  // Start-up may have written events of its own, so the test counts from here.
  const std::size_t before = lines().size();
  // The assignment itself sends the event, and its line must be in the file by the next read.
  FirebaseManager::currentScreen = "TestScreen";
  const auto after = lines();
  ASSERT_EQ(after.size(), before + 1);
  // The time can be compared exactly because no scheduler turn runs between the event and this
  // check.
  EXPECT_EQ(after.back(),
            R"({"event":"screen_view","params":{"screen_name":"TestScreen"},"time":)" +
                std::to_string(context().scheduler().wallClockMs()) + "}");
  context().onExiting().dispatch();
  FirebaseManager::currentScreen = "TestScreen";
  EXPECT_EQ(lines().size(), before + 1) << "nothing is sent after exit";
}

}  // namespace
}  // namespace pimora
