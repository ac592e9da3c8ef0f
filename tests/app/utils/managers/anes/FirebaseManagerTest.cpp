/*
 * Checks that assigning to a FirebaseManager property sends an analytics event with the right name
 * and keys, and that the manager's link to the services follows the life cycle of AppAneManager.
 * Some tests read back the JSON lines file written by the desktop service, which shows the exact
 * output. Others install fakes, to watch the order of calls and to make a single event fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/FirebaseManager.h"

namespace pimora {
namespace {

// Returns an empty list when the file does not exist: the stream then fails to open and getline
// stops at once. Tests rely on this to show that nothing was sent.
std::vector<std::string> analyticsLines(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / platform::JsonLinesAnalytics::FILE_NAME);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class FirebaseManagerTest : public testing::AppTest {
 protected:
  void start() {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    // A fixed clock origin makes the time written with each event predictable.
    context().scheduler().setWallClockOrigin(1'700'000'000'000);
    AppAneManager::init(context());
  }
  std::vector<std::string> lines() { return analyticsLines(context().paths().data); }
};

TEST_F(FirebaseManagerTest, EachPropertySendsItsEventWithItsExactKeys) {
  start();
  struct Case {
    // Assigning through a const reference works because the property's assignment operator is
    // const; it sends an event instead of changing the property visibly.
    const FirebaseManager::EventProperty& property;
    const char* value;
    const char* expected;  // the line without its time
  };
  const Case cases[] = {
      {FirebaseManager::currentScreen, "BoardScreen",
       R"({"event":"screen_view","params":{"screen_name":"BoardScreen"})"},
      {FirebaseManager::currentTag, "finished",
       R"({"event":"screen_view","params":{"screen_name":"HomeScreen","tag_name":"finished"})"},
      {FirebaseManager::selectedColoringBook, "Picture07",
       R"({"event":"coloring_book","params":{"name":"Picture07"})"},
      {FirebaseManager::every3rdColoringBookOpen, "Picture07",
       R"({"event":"every_3rd_coloring_book_open","params":{"name":"Picture07"})"},
      {FirebaseManager::every3rdColoringBookFinished, "Picture02",
       R"({"event":"every_3rd_coloring_book_finished","params":{"name":"Picture02"})"},
      {FirebaseManager::every2ndColoringBookFinished, "Picture03",
       R"({"event":"every_2nd_coloring_book_finished","params":{"name":"Picture03"})"},
  };
  for (const Case& c : cases) {
    c.property = c.value;
    // Moves the clock between events so that each line has its own time, which also proves the
    // order of the lines.
    scheduler().advanceTime(10);
  }
  const auto written = lines();
  ASSERT_EQ(written.size(), std::size(cases));
  for (std::size_t i = 0; i < written.size(); ++i) {
    // The expected texts lack their last brace, and this part adds the time and closes the object.
    // The third event, i = 2, ends with "time":1700000000020}.
    const std::string time = ",\"time\":" + std::to_string(1'700'000'000'000 + 10 * i) + "}";
    EXPECT_EQ(written[i], std::string(cases[i].expected) + time);
    EXPECT_TRUE(nlohmann::json::accept(written[i]));
  }
}

TEST_F(FirebaseManagerTest, NothingIsSentBeforeTheServicesAreKnownOrAfterDispose) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  FirebaseManager::currentScreen = "HomeScreen";
  EXPECT_TRUE(lines().empty()) << "no services before the first stage";
  AppAneManager::init(context());
  FirebaseManager::currentScreen = "HomeScreen";
  // One line and not two: the event sent before init was dropped, not queued for later.
  EXPECT_EQ(lines().size(), 1u);
  AppAneManager::dispose();
  FirebaseManager::currentScreen = "SettingsScreen";
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(FirebaseManagerTest, EventsBeforeTheServiceStartsArePassedOn) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  testing::CallLog log;
  testing::Fakes fakes = testing::installFakes(context().services(), log, true);
  AppAneManager::init(context(), ServicesSettings{});
  // The second stage waits for the tracking answer; the event still reaches the service.
  FirebaseManager::selectedColoringBook = "Picture01";
  // The event passes through although the service has not been initialized, so these two counts
  // together show that the manager does not hold it back.
  EXPECT_EQ(std::count(log.begin(), log.end(), "analytics.initialize"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "analytics.event coloring_book name=Picture01"), 1);
  scheduler().advanceTime(1000);
  // A refusal also counts as an answer, so it too lets the second stage run and initialize
  // analytics.
  fakes.tracking->answer(platform::TrackingStatus::Denied);
  EXPECT_EQ(std::count(log.begin(), log.end(), "analytics.initialize"), 1);
}

TEST_F(FirebaseManagerTest, AFailingServiceIsIgnored) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  testing::CallLog log;
  testing::Fakes fakes = testing::installFakes(context().services(), log, false);
  // The entry names the whole logged line, so only the HomeScreen event throws and the BoardScreen
  // event after it goes through.
  fakes.analytics->failing = {"analytics.event screen_view screen_name=HomeScreen"};
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_NO_THROW(FirebaseManager::currentScreen = "HomeScreen");
  FirebaseManager::currentScreen = "BoardScreen";
  EXPECT_EQ(log.back(), "analytics.event screen_view screen_name=BoardScreen");
}

}  // namespace
}  // namespace pimora
