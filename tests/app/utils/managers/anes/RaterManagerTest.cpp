#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "platform/services/DesktopRatingService.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/RaterManager.h"

namespace pimora {
namespace {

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
  for (const char* other : {"ja", "", "EN", "xx", "deu"}) {
    const platform::RatingTexts t = RaterManager::dialogTexts(other);
    EXPECT_EQ(t.title, english.title) << other;
    EXPECT_EQ(t.message, english.message) << other;
    EXPECT_EQ(t.declineLabel, english.declineLabel) << other;
  }
}

class RaterManagerTest : public testing::AppTest {
 protected:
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

TEST_F(RaterManagerTest, ShowRateDialogPicksTheReviewTheDialogOrNothing) {
  struct Case {
    const char* what;
    platform::RatingState state;
    bool inAppReview;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"dialog", platform::RatingState::NotRated, false, {"rating.dialog"}},
      {"declined earlier: asked again", platform::RatingState::Declined, false, {"rating.dialog"}},
      {"in-app review",
       platform::RatingState::NotRated,
       true,
       {"rating.inAppReview", "rating.lastPrompt 1002500"}},
      {"rated", platform::RatingState::Rated, false, {}},
      {"rated, with review", platform::RatingState::Rated, true, {}},
  };
  for (const Case& c : cases) {
    AppAneManager::resetForTests();
    testing::Fakes fakes = start("en");
    fakes.rating->ratingState = c.state;
    fakes.rating->inAppReview = c.inAppReview;
    scheduler().advanceTime(2500);
    RaterManager::showRateDialog();
    EXPECT_EQ(log_, c.calls) << c.what;
  }
}

TEST_F(RaterManagerTest, OnTheDesktopRatingOpensTheConfiguredStorePageOnce) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  device().setLanguage("pl");
  struct Box : platform::MessageBox {
    int ask(const std::string& title, const std::string&,
            const std::vector<std::string>& buttons) override {
      titles.push_back(title);
      labels = buttons;
      return 0;
    }
    bool tell(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> titles;
    std::vector<std::string> labels;
  };
  struct Urls : platform::UrlOpener {
    bool open(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
    std::vector<std::string> opened;
  };
  auto box = std::make_shared<Box>();
  auto urls = std::make_shared<Urls>();
  context().services().setRating(std::make_unique<platform::DesktopRatingService>(
      box, urls, context().paths().data / platform::DesktopRatingService::FILE_NAME));
  // The shipped settings name the store page.
  AppAneManager::init(context());

  RaterManager::showRateDialog();
  RaterManager::showRateDialog();  // rated now: nothing more
  EXPECT_EQ(box->titles, (std::vector<std::string>{"Oceń grę"}));
  EXPECT_EQ(box->labels, (std::vector<std::string>{"Idę teraz!", "Może trochę później ...",
                                                   "Nie! Nawet w snach!"}));
  EXPECT_EQ(urls->opened, (std::vector<std::string>{
                              "https://play.google.com/store/apps/details?id=pl.kestrune.pimora"}));
}

TEST_F(RaterManagerTest, WithoutTheServiceNothingHappens) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  EXPECT_NO_THROW(RaterManager::init());
  EXPECT_NO_THROW(RaterManager::showRateDialog());
  context().services().setRating(nullptr);
  AppAneManager::init(context(), ServicesSettings{});
  // The desktop dialog cannot show under the test's dummy video: nothing is recorded.
  RaterManager::showRateDialog();
  EXPECT_FALSE(std::filesystem::exists(context().paths().data / "rating.json"));
}

}  // namespace
}  // namespace pimora
