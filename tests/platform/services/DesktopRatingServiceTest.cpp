/*
 * A rating service is run here against a fake message box, a fake address opener and a state file
 * in a temporary folder. The fixture owns all of these, so a service built later in the same test
 * sees what an earlier one left on disk, which stands for a restart of the program. The box's
 * preset answer drives the flow: it selects the report, the stored state and whether the store
 * page opens. Reports from successive services collect in one list, which has to be cleared
 * between cases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "platform/services/DesktopRatingService.h"
#include "platform/services/ServicesTestSupport.h"

namespace pimora::platform {
namespace {

using testing::FakeMessageBox;
using testing::FakeUrlOpener;
using testing::TempDir;

class DesktopRatingServiceTest : public ::testing::Test {
 protected:
  // Builds a new service over the same file and the same fakes at each call. Calling it twice in a
  // test therefore checks what was stored, not what the first object remembers. The listener holds
  // the fixture's address, so a service must not outlive the test.
  std::unique_ptr<DesktopRatingService> make() {
    auto service = std::make_unique<DesktopRatingService>(box_, urls_, file());
    service->setReportListener([this](RatingReport r) { reports_.push_back(r); });
    service->setStorePage("https://example.org/store/pimora");
    service->setDialogTexts({"Rate this game", "\nDo you like this game?", "Rate", "Later", "No"});
    return service;
  }
  std::filesystem::path file() const { return dir_.path() / DesktopRatingService::FILE_NAME; }

  TempDir dir_;
  std::shared_ptr<FakeMessageBox> box_ = std::make_shared<FakeMessageBox>();
  std::shared_ptr<FakeUrlOpener> urls_ = std::make_shared<FakeUrlOpener>();
  std::vector<RatingReport> reports_;
};

TEST_F(DesktopRatingServiceTest, TheDialogShowsTheConfiguredTextsAndButtonsInOrder) {
  auto service = make();
  EXPECT_TRUE(service->available());
  EXPECT_FALSE(service->inAppReviewSupported());
  service->showRateDialog();
  ASSERT_EQ(box_->asked.size(), 1u);
  EXPECT_EQ(box_->asked[0].title, "Rate this game");
  EXPECT_EQ(box_->asked[0].message, "\nDo you like this game?");
  EXPECT_EQ(box_->asked[0].buttons, (std::vector<std::string>{"Rate", "Later", "No"}));
}

TEST_F(DesktopRatingServiceTest, EachChoiceHasItsOutcomeAndTheStateSurvivesARestart) {
  struct Case {
    int answer;
    RatingState state;
    std::size_t urlsOpened;
    RatingReport last;
  };
  // The answer is the index of the button in the order Rate, Later, No, and -1 means the box gave
  // no choice. Later and a cancelled box both leave the state at NotRated, so only the report
  // tells them apart.
  const Case cases[] = {
      {0, RatingState::Rated, 1, RatingReport::RateChosen},
      {1, RatingState::NotRated, 0, RatingReport::LaterChosen},
      {2, RatingState::Declined, 0, RatingReport::DeclineChosen},
      {-1, RatingState::NotRated, 0, RatingReport::DialogCancelled},
  };
  for (const Case& c : cases) {
    // Without this the state stored by the previous case, such as Rated, would be loaded by the
    // next service.
    std::filesystem::remove(file());
    urls_->opened.clear();
    reports_.clear();
    box_->answer = c.answer;
    make()->showRateDialog();
    // The service that showed the dialog is already destroyed, so this state can only come from
    // the file.
    EXPECT_EQ(make()->state(), c.state) << c.answer;
    EXPECT_EQ(urls_->opened.size(), c.urlsOpened) << c.answer;
    ASSERT_FALSE(reports_.empty());
    // A service was built again for the state check above, so this also requires that building one
    // and reading its state add no report.
    EXPECT_EQ(reports_.back(), c.last) << c.answer;
  }
}

TEST_F(DesktopRatingServiceTest, RatingOpensTheStorePage) {
  box_->answer = 0;
  make()->showRateDialog();
  EXPECT_EQ(urls_->opened, (std::vector<std::string>{"https://example.org/store/pimora"}));
}

TEST_F(DesktopRatingServiceTest, TheLastPromptDateIsKeptBesideTheState) {
  auto service = make();
  // The date is set before the dialog, so storing the Declined state afterwards must not wipe it
  // from the file.
  service->setLastPromptDate(1234567);
  box_->answer = 2;
  service->showRateDialog();
  auto again = make();
  EXPECT_EQ(again->lastPromptDate(), 1234567);
  EXPECT_EQ(again->state(), RatingState::Declined);
}

TEST_F(DesktopRatingServiceTest, ADamagedStateFileCountsAsNeverAsked) {
  for (const char* content : {"", "{", "[1,2]", "{\"state\":7,\"lastPrompt\":\"x\"}", "\xff\xfe"}) {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the service reads it. The contents cover an empty file, cut-off JSON, an array in
    // place of an object, values that do not fit and bytes that are not UTF-8.
    std::ofstream(file(), std::ios::trunc) << content;
    auto service = make();
    EXPECT_EQ(service->state(), RatingState::NotRated) << content;
    EXPECT_EQ(service->lastPromptDate(), 0) << content;
  }
}

TEST_F(DesktopRatingServiceTest, ConfigurationIsKept) {
  auto service = make();
  service->setAppIds("pl.example.app", "123");
  // Negative settings must come back unchanged, not clamped to zero.
  service->setTimeBeforeReminding(-1);
  service->setSignificantEventsUntilPrompt(3);
  service->setDaysUntilPrompt(-1);
  service->setLaunchesUntilPrompt(-1);
  service->setAutoPrompt(false);
  service->setAllConditionsRequired(false);
  service->applicationLaunched();
  service->applicationLaunched();
  EXPECT_EQ(service->androidAppId(), "pl.example.app");
  EXPECT_EQ(service->iosAppId(), "123");
  EXPECT_EQ(service->timeBeforeReminding(), -1);
  EXPECT_EQ(service->significantEventsUntilPrompt(), 3);
  EXPECT_EQ(service->daysUntilPrompt(), -1);
  EXPECT_EQ(service->launchesUntilPrompt(), -1);
  EXPECT_FALSE(service->autoPrompt());
  EXPECT_FALSE(service->allConditionsRequired());
  EXPECT_EQ(service->launches(), 2);
  EXPECT_EQ(reports_.back(), RatingReport::IdentifierRetrieved);
  // Configuring never shows anything.
  EXPECT_TRUE(box_->asked.empty());
}

}  // namespace
}  // namespace pimora::platform
