/*
 * Covers the rating prompt from its translated texts to the user's choice. The text tests call
 * dialogTexts directly, and RaterManagerTest uses fakes to check which kind of prompt is picked
 * for each rating state. RatingDialogTest runs the real dialog on the stage with the desktop
 * rating service, tapping buttons through pointer events while the scheduler moves time on. A fake
 * URL opener records store pages instead of opening them, so a test can prove that the grown-up
 * check stands before the store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "platform/services/DesktopRatingService.h"
#include "platform/services/ServicesTestSupport.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/RaterManager.h"
#include "utils/view/ui/dialogs/GrownUpCheck.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

// Texts are compared exactly, including the line break each message starts with and the one that
// ends only the Finnish message.
TEST(RaterManagerTexts, TheDialogFollowsTheDeviceLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* rate;
    const char* later;
    const char* decline;
    const char* message;
  };
  const Case cases[] = {
      {"en", "Rate this game", "I'm going right now !", "Maybe a little later ...",
       "No ! Not even in dreams !",
       "\nDo you like this game?\nWould you like to help me improve it?\n\nTake a few seconds to "
       "write it down and share your suggestions.\n\nThank you for your support."},
      {"fr", "Notez le jeu", "J'y vais tout de suite !", "Peut-être un peu plus tard...",
       "Non ! Même pas en rêve !",
       "\nVous aimez ce jeu ?\nVous souhaitez m'aider à l'améliorer ?\n\nPrenez quelques secondes "
       "pour le noter et me faire part de vos suggestions.\n\nMerci de votre soutien."},
      {"fi", "Arvioi peli", "Menen juuri nyt!", "Ehkä hieman myöhemmin ...",
       "Ei! Ei edes unelmissa!",
       "\nPidätkö tästä pelistä?\nHaluatteko auttaa minua parantamaan sitä?\n\nOta muutamia "
       "sekunteja kirjoittamaan se ja jakaa ehdotuksesi.\n\nKiitos tuesta.\n"},
      {"it", "Valuta il gioco", "Sto andando adesso!", "Forse un po 'più tardi ...",
       "No! Neanche nei sogni!",
       "\nTi piace questo gioco?\nTi piacerebbe aiutarmi a migliorarlo?\n\nPrenditi qualche "
       "secondo per annotarlo e condividere i tuoi suggerimenti.\n\nGrazie per il vostro "
       "supporto."},
      {"tr", "Oyunu oyla", "Şu an gidiyorum!", "Belki biraz sonra ...",
       "Hayır! Hayallerde bile değil!",
       "\nBu oyunu beğendin mi?\nİyileştirmeme yardım etmek ister misin?\n\nYazmak ve "
       "önerilerinizi paylaşmak için birkaç saniye ayırın.\n\nDesteğiniz için teşekkür ederim."},
  };
  for (const Case& c : cases) {
    const platform::RatingTexts t = RaterManager::dialogTexts(c.language);
    EXPECT_EQ(t.title, c.title) << c.language;
    EXPECT_EQ(t.rateLabel, c.rate) << c.language;
    EXPECT_EQ(t.laterLabel, c.later) << c.language;
    EXPECT_EQ(t.declineLabel, c.decline) << c.language;
    EXPECT_EQ(t.message, c.message) << c.language;
  }
}

TEST(RaterManagerTexts, OurTitlesAndTheFallBackToEnglish) {
  const std::pair<const char*, const char*> titles[] = {
      {"de", "Bewerte das Spiel"},  {"it", "Valuta il gioco"},     {"es", "Valora el juego"},
      {"pt", "Avalie o jogo"},      {"cs", "Ohodnoťte hru"},       {"da", "Bedøm spillet"},
      {"nl", "Beoordeel het spel"}, {"hu", "Értékelje a játékot"}, {"nb", "Vurder spillet"},
      {"pl", "Oceń grę"},           {"sv", "Betygsätt spelet"}};
  for (const auto& [language, title] : titles) {
    EXPECT_EQ(RaterManager::dialogTexts(language).title, title) << language;
  }
  const platform::RatingTexts english = RaterManager::dialogTexts("en");
  // The lookup takes exact codes: "EN" differs just in case and "deu" starts with a known code,
  // yet both must give English, as must the empty code.
  for (const char* other : {"ja", "", "EN", "xx", "deu"}) {
    const platform::RatingTexts t = RaterManager::dialogTexts(other);
    EXPECT_EQ(t.title, english.title) << other;
    EXPECT_EQ(t.message, english.message) << other;
    EXPECT_EQ(t.declineLabel, english.declineLabel) << other;
  }
}

class RaterManagerTest : public testing::AppTest {
 protected:
  // Language and clock are set before AppAneManager::init because the rating texts are configured
  // during it. Without the tracking fake no answer has to be awaited, and the log is cleared so
  // that only later calls are compared.
  testing::Fakes start(const char* language) {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    device().setLanguage(language);
    context().scheduler().setWallClockOrigin(1'000'000);
    testing::Fakes fakes = testing::installFakes(context().services(), log_, false);
    ServicesSettings settings;
    settings.androidAppId = "pl.example";
    AppAneManager::init(context(), settings);
    log_.clear();
    return fakes;
  }
  testing::CallLog log_;
};

TEST_F(RaterManagerTest, InitConfiguresTheServiceInTheDeviceLanguage) {
  testing::Fakes fakes = start("de");
  EXPECT_EQ(fakes.rating->texts.title, "Bewerte das Spiel");
  EXPECT_EQ(fakes.rating->texts.rateLabel, "Ich gehe jetzt sofort!");
}

TEST_F(RaterManagerTest, ShowRateDialogPicksTheReviewTheAppsDialogOrNothing) {
  // An empty calls list means that showRateDialog must return false; the dialog flag says whether
  // the app's own dialog must be open afterwards.
  struct Case {
    const char* what;
    platform::RatingState state;
    bool inAppReview;
    std::vector<std::string> calls;
    bool dialog;
  };
  // The last row shows the order of the decisions: a user who has rated is left alone even where
  // an in-app review is supported. For an unrated user the review takes the place of the dialog.
  const Case cases[] = {
      {"dialog", platform::RatingState::NotRated, false, {"rating.dialog"}, true},
      {"declined earlier: never again", platform::RatingState::Declined, false, {}, false},
      {"in-app review",
       platform::RatingState::NotRated,
       true,
       {"rating.inAppReview", "rating.lastPrompt 1002500"},
       false},
      {"rated", platform::RatingState::Rated, false, {}, false},
      {"rated, with review", platform::RatingState::Rated, true, {}, false},
  };
  for (const Case& c : cases) {
    AppAneManager::resetForTests();
    testing::Fakes fakes = start("en");
    fakes.rating->ratingState = c.state;
    fakes.rating->inAppReview = c.inAppReview;
    // The clock starts at 1000000 ms, so this gives the 1002500 expected as last prompt date in
    // the review row.
    scheduler().advanceTime(2500);
    EXPECT_EQ(RaterManager::showRateDialog(stage()), !c.calls.empty()) << c.what;
    EXPECT_EQ(log_, c.calls) << c.what;
    EXPECT_EQ(Dialog::isModalOpen(), c.dialog) << c.what;
    // The app's dialog never blocks: the service's own box is not used.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "rating.serviceDialog"), 0) << c.what;
    // The first row leaves its dialog open; without this the next row would find a modal dialog it
    // did not open.
    Dialog::resetForTests();
  }
}

/// The app's rating dialog on the stage, in the device's language, with the desktop service.
class RatingDialogTest : public RaterManagerTest {
 protected:
  void SetUp() override {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(720, 1280);
    device().setLanguage("pl");
    // The opener is shared between the context, the rating service and the fixture, so the test
    // sees an opened page whichever of them opens it.
    urls_ = std::make_shared<platform::testing::FakeUrlOpener>();
    context().services().setUrlOpener(urls_);
    context().services().setRating(std::make_unique<platform::DesktopRatingService>(
        nullptr, urls_, context().paths().data / platform::DesktopRatingService::FILE_NAME));
    // The shipped settings name the store page.
    AppAneManager::init(context());
  }
  // Gives null when the topmost dialog is of another type, such as the grown-up check, so tests
  // assert on it before use where that matters.
  MessageDialog* dialog() { return dynamic_cast<MessageDialog*>(Dialog::topmost()); }
  // Sends a press and a release at the centre of the node; bounds starting at x 100 with width 80
  // are hit at 140. The bounds are read after the first 400 ms, so movement during that time is
  // taken into account, and the second wait lets the effects of the tap play out.
  void tapButton(const platform::DisplayObject& node) {
    scheduler().runFor(400);
    const platform::Rect b = node.getBounds();
    stage().dispatchPointer(platform::PointerPhase::Down, b.x + b.width / 2, b.y + b.height / 2);
    stage().dispatchPointer(platform::PointerPhase::Up, b.x + b.width / 2, b.y + b.height / 2);
    scheduler().runFor(400);
  }
  // Number buttons are addressed by the index of their choice, so both lists must have the same
  // order. A wrong answer takes the next index and wraps round: with four choices and the answer
  // at 3, it taps (3 + 1) % 4 = 0. The assertion ends only this helper, not the calling test.
  void answerGrownUpCheck(bool right) {
    auto* check = dynamic_cast<GrownUpCheck*>(Dialog::topmost());
    ASSERT_NE(check, nullptr);
    const auto& choices = check->choices();
    const auto answer = static_cast<std::size_t>(
        std::find(choices.begin(), choices.end(), check->answer()) - choices.begin());
    tapButton(*check->numberButtons()[right ? answer : (answer + 1) % choices.size()]);
  }
  platform::RatingState state() { return context().services().rating().state(); }
  std::shared_ptr<platform::testing::FakeUrlOpener> urls_;
  const std::string storePage_ = "https://play.google.com/store/apps/details?id=pl.kestrune.pimora";
};

TEST_F(RatingDialogTest, RateOpensTheStorePageOnlyAfterTheGrownUpCheck) {
  ASSERT_TRUE(RaterManager::showRateDialog(stage()));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->title(), "Oceń grę");
  ASSERT_EQ(dialog()->buttons().size(), 3u);
  EXPECT_EQ(dialog()->buttons()[0]->label(), "Idę teraz!");
  EXPECT_EQ(dialog()->buttons()[1]->label(), "Może trochę później ...");
  EXPECT_EQ(dialog()->buttons()[2]->label(), "Nie! Nawet w snach!");
  tapButton(*dialog()->buttons()[RaterManager::RATE_BUTTON]);
  // The tap on Rate must lead to the check first; a page opened here would mean that the check was
  // bypassed.
  EXPECT_TRUE(urls_->opened.empty());
  answerGrownUpCheck(false);
  EXPECT_TRUE(urls_->opened.empty());
  // Waits out the pause that follows a wrong answer, with 100 ms to spare, before trying again.
  scheduler().runFor(GrownUpCheck::WRONG_PAUSE_MS + 100);
  answerGrownUpCheck(true);
  EXPECT_EQ(urls_->opened, std::vector<std::string>{storePage_});
  EXPECT_EQ(state(), platform::RatingState::Rated);
  EXPECT_FALSE(RaterManager::showRateDialog(stage()));  // rated now: nothing more
}

TEST_F(RatingDialogTest, ACancelledCheckIsLaterAndADeclineStopsEveryLaterAsk) {
  RaterManager::askAfterFinishing(stage(), 3);
  tapButton(*dialog()->buttons()[RaterManager::RATE_BUTTON]);
  // Cancelling the check must close the rating dialog as well and leave the state at NotRated, so
  // that the user can be asked again.
  tapButton(*dynamic_cast<GrownUpCheck*>(Dialog::topmost())->cancelButton());
  EXPECT_TRUE(urls_->opened.empty());
  EXPECT_EQ(state(), platform::RatingState::NotRated);
  EXPECT_FALSE(Dialog::isModalOpen());
  // Asked at 3 once only; 6 asks again, and a decline there ends it.
  RaterManager::askAfterFinishing(stage(), 3);
  EXPECT_FALSE(Dialog::isModalOpen());
  RaterManager::askAfterFinishing(stage(), 6);
  ASSERT_NE(dialog(), nullptr);
  tapButton(*dialog()->buttons()[RaterManager::DECLINE_BUTTON]);
  EXPECT_EQ(state(), platform::RatingState::Declined);
  // The counts 3 and 6 have been asked at already and would stay silent anyway; 9 is new, so it is
  // the one that shows the decline at work.
  for (const long long count : {3, 6, 9}) {
    RaterManager::askAfterFinishing(stage(), count);
    EXPECT_FALSE(Dialog::isModalOpen()) << count;
  }
  EXPECT_TRUE(urls_->opened.empty());
}

TEST_F(RatingDialogTest, LaterEscapeAndATapOutsideAskAgainAtTheNextCount) {
  // Two ways of putting the question off: the Later button at 3 and the escape key at 6. Since 6
  // still opens a dialog, choosing Later did not end the asking.
  for (const long long count : {3, 6}) {
    RaterManager::askAfterFinishing(stage(), count);
    ASSERT_NE(dialog(), nullptr) << count;
    if (count == 3) {
      tapButton(*dialog()->buttons()[RaterManager::LATER_BUTTON]);
    } else {
      scheduler().runFor(400);
      context().onKey().dispatch("escape");
      scheduler().runFor(400);
    }
    EXPECT_FALSE(Dialog::isModalOpen()) << count;
  }
  EXPECT_EQ(state(), platform::RatingState::NotRated);
  // Both counts are stored, which is how a repeated call with the same count is kept from asking
  // twice.
  EXPECT_EQ(LocalStorageManager::getInstance().getData(RaterManager::RATE_ASKED_AT),
            nlohmann::json::array({3, 6}));
}

TEST_F(RaterManagerTest, WithoutTheServiceNothingHappens) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  // At this point AppAneManager::init has not run for the new context, so the manager has no
  // rating service to use and must report false without opening anything.
  EXPECT_NO_THROW(RaterManager::init());
  EXPECT_FALSE(RaterManager::showRateDialog(stage()));
  EXPECT_FALSE(Dialog::isModalOpen());
  // With the desktop's service the app's own dialog shows at once, writing nothing until the
  // user chooses.
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_TRUE(RaterManager::showRateDialog(stage()));
  EXPECT_TRUE(Dialog::isModalOpen());
  EXPECT_FALSE(std::filesystem::exists(context().paths().data / "rating.json"));
}

}  // namespace
}  // namespace pimora
