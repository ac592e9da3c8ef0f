/*
 * Drives the real settings screen on a simulated stage, from its opening over a home screen to its
 * disposal. The fixture's open builds the managers and fakes, then startSettings sends an intent
 * and clears the call records, so later counts cover only what a test does itself. Taps, drags,
 * swipes and wheel turns go in through the stage, and time passes only when a test runs the
 * scheduler. Results are read from the stored values, the fake mixer, the fake address opener, the
 * service log and the list of home screens made on the way back. The last suite renders the screen
 * at three sizes and samples pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/support/TestScreen.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "model/vo/HomePayloadVO.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "platform/services/ConsentService.h"
#include "platform/services/DesktopDeviceApplication.h"
#include "platform/services/ServicesTestSupport.h"
#include "platform/text/TextField.h"
#include "screens/settingsScreen/SettingsScreen.h"
#include "utils/managers/SoundsManager.h"
#include "utils/view/BackKey.h"
#include "utils/view/ui/Switch.h"
#include "utils/view/ui/dialogs/GrownUpCheck.h"
#include "utils/view/ui/scroller/VerticalScroller.h"

namespace pimora {
namespace {

using testing::TestScreen;

/// The shipped package's link settings, read here independently of the code under test.
nlohmann::json shippedLinks() {
  // A file that cannot be opened reads as empty input, on which parse throws, and at throws when
  // the section is absent, so either fails the calling test instead of giving empty expectations.
  std::ifstream in(std::string(PIMORA_TEST_ASSETS) + "/config.json");
  return nlohmann::json::parse(in).at("links");
}

// Four different values, so that a field lost or swapped on the way to the settings screen and
// back shows up when publicFields are compared.
HomePayloadVO galleryState() {
  HomePayloadVO payload;
  payload.thumbsScrollerYPos = -1234.5;
  payload.tagIndex = 3;
  payload.tagScrollerXPos = -210;
  payload.tabBarSelectedButtonName = "finished";
  return payload;
}

/// The real app package on a fixed device, fake services, a fake mixer and a fake address
/// opener; a test home screen under the settings screen, started through an intent.
class SettingsScreenTest : public testing::AppTest {
 protected:
  // The base fixture does not reset SoundsManager, so it is done here. This body runs before the
  // base destructor, while the context still exists.
  ~SettingsScreenTest() override { SoundsManager::resetForTests(); }

  // Must run before startSettings, and tests that change storage or services do so between the
  // two. It returns void because gtest's ASSERT macros need that; a failed one leaves only this
  // method, not the test that called it.
  void open(int width = 720, int height = 1280, double cutoutInset = 0) {
    platform::Context& ctx = makeContext(width, height, PIMORA_TEST_ASSETS);
    ScaleManager::setupScaleManager(static_cast<unsigned>(width), static_cast<unsigned>(height));
    std::ifstream in(std::string(PIMORA_TEST_ASSETS) + "/languages/en.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    ASSERT_TRUE(LanguageManager::parse(xml.str()));

    auto backend = std::make_unique<platform::testing::FakeAudioBackend>();
    // Taken before the move below, after which backend is null. SoundsManager owns the object from
    // then on and this pointer only observes it.
    audio_ = backend.get();
    SoundsManager::init("sounds", std::move(backend));

    fakes_ = testing::installFakes(ctx.services(), log_, /*withTracking=*/false);
    // With an inset of 0 the device application is left as it was. Setting the new one after
    // installFakes keeps that call from replacing it.
    if (cutoutInset > 0) {
      auto app = std::make_unique<platform::DesktopDeviceApplication>();
      app->setCutoutTopInset(cutoutInset);
      ctx.services().setDeviceApplication(std::move(app));
    }
    urls_ = std::make_shared<platform::testing::FakeUrlOpener>();
    ctx.services().setUrlOpener(urls_);
    AppAneManager::init(ctx, ServicesSettings{});

    // Going back makes a home screen through this factory, and each one is noted in homes_. The
    // first home screen is made directly further down and is not noted, so an empty homes_ means
    // that nothing has gone back yet.
    References::build();
    References::registerClass(SettingsScreen::HOME_SCREEN, [this] {
      auto screen = std::make_shared<TestScreen>();
      homes_.push_back(screen);
      return screen;
    });
    ScreensManager::getInstance().init(&stage());
    home_ = std::make_shared<TestScreen>();
    ScreensManager::getInstance().addActivity(home_);
  }

  /// Starts the settings screen from the home screen as the gallery does; with `slideIn`
  /// the slide-in is run to its end.
  std::shared_ptr<SettingsScreen> startSettings(const HomePayloadVO& payload = galleryState(),
                                                bool slideIn = true) {
    // The first transition brings the settings in from the right; the second, with direction NONE,
    // leaves the home screen where it is.
    auto intent = std::make_shared<Intent>(
        home_.get(), SettingsScreen::CLASS_NAME,
        TransitionVO{TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1},
        TransitionVO{TransitionDirection::NONE, platform::eases::quintInOut, 1, 0});
    intent->addExtraData(SettingsScreen::PAYLOAD, payload);
    home_->_startActivity(intent);
    // The cast gives null when another screen is active, and that null is returned for the test to
    // check.
    auto settings =
        std::dynamic_pointer_cast<SettingsScreen>(ScreensManager::getInstance().activeActivity());
    if (settings && slideIn) scheduler().runFor(1100);
    // Opening the app and the screen has already logged service calls and may have reached the
    // mixer. Clearing both records here, with or without the slide-in, lets tests expect exact
    // counts from zero.
    log_.clear();
    audio_->calls.clear();
    return settings;
  }

  /// A tap at the middle of a node.
  void tap(const platform::DisplayObject& node) {
    // The tap goes to a point on the stage, not to the node itself: whatever lies on top there
    // receives it. A node scrolled out of its window or covered by a dialog is therefore not
    // pressed. No scheduler time passes between down and up.
    const platform::Rect b = node.getBounds();
    const double x = b.x + b.width / 2;
    const double y = b.y + b.height / 2;
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
  }

  /// A vertical drag that starts and ends at the middle of `node`, going `dy` away and back
  /// in timed steps, as a finger would.
  void dragAwayAndBack(const platform::DisplayObject& node, double dy) {
    // Read once, before the press, because the node moves with the list while it is dragged; the
    // finger must return to the point where it started.
    const platform::Rect b = node.getBounds();
    const double x = b.x + b.width / 2;
    const double y = b.y + b.height / 2;
    stage().dispatchPointer(platform::PointerPhase::Down, x, y);
    const int steps = 6;
    for (int i = 1; i <= 2 * steps; ++i) {
      scheduler().runFor(16);
      // Counts up to steps and down again: 1 to 6, then 5 to 0. With dy = -60 the offsets are -10,
      // -20 ... -60, -50 ... 0, and with the last wait the whole drag takes 13 * 16 = 208 ms.
      const double t = i <= steps ? i : 2 * steps - i;
      stage().dispatchPointer(platform::PointerPhase::Move, x, y + dy * t / steps);
    }
    scheduler().runFor(16);
    stage().dispatchPointer(platform::PointerPhase::Up, x, y);
  }

  /// Answers the grown-up check on top, right or wrong, and lets it close.
  void answerGrownUpCheck(bool right) {
    // The cast also gives null when the topmost dialog is of another kind. Tests may call this
    // straight after the tap that opens the check, since the first wait gives it time to open and
    // the second time to close.
    auto* check = dynamic_cast<GrownUpCheck*>(Dialog::topmost());
    ASSERT_NE(check, nullptr) << "no grown-up check is open";
    scheduler().runFor(400);
    const auto& choices = check->choices();
    // The index of the right answer, used for numberButtons as well, so the buttons must stand in
    // the same order as the choices. For a wrong answer the next choice is taken, wrapping round:
    // with four choices and the right one at index 3, button 0 is tapped. This needs at least two
    // different choices.
    const std::size_t answer = static_cast<std::size_t>(
        std::find(choices.begin(), choices.end(), check->answer()) - choices.begin());
    tap(*check->numberButtons()[right ? answer : (answer + 1) % choices.size()]);
    scheduler().runFor(400);
  }

  // Sends a finished swipe directly, without pointer events, at the middle of a 720 x 1280 stage.
  void swipe(platform::SwipeDirection direction) {
    platform::GestureEvent e;
    e.kind = platform::GestureKind::Swipe;
    e.phase = platform::GesturePhase::End;
    e.direction = direction;
    e.stageX = 360;
    e.stageY = 640;
    stage().dispatchGesture(e);
  }

  // Gives a null JSON value for a key with nothing stored, which the first-run test tells apart
  // from a stored false.
  static nlohmann::json stored(const char* key) {
    return LocalStorageManager::getInstance().getData(key);
  }
  // Counts the effects played since startSettings cleared the mixer's record.
  int clicks() const { return audio_->count("playEffect"); }
  // Matches a whole log entry, arguments included, not a part of one.
  bool consentCalled(const std::string& call) const {
    return std::find(log_.begin(), log_.end(), call) != log_.end();
  }

  // Not owned; see open, which hands the mixer to SoundsManager.
  platform::testing::FakeAudioBackend* audio_ = nullptr;
  testing::CallLog log_;
  testing::Fakes fakes_;
  std::shared_ptr<platform::testing::FakeUrlOpener> urls_;
  std::shared_ptr<TestScreen> home_;
  // Weak, so that keeping the record does not keep a screen alive that the app has let go.
  std::vector<std::weak_ptr<TestScreen>> homes_;
};

// One switch of the screen: the storage key it writes, how to reach it, and the state it shows
// when the user has never set it. The getter is a plain function pointer, so the lambdas in the
// table must not capture anything.
struct Row {
  const char* key;
  std::shared_ptr<Switch> (*get)(const SettingsScreen&);
  bool firstRunState;
};

// The loops over all switches use this table. A switch added to the screen needs a row here to
// have its first-run state, storage and alignment checked.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"sounds", [](const SettingsScreen& s) { return s.soundsSwitch(); }, true},
      {"music", [](const SettingsScreen& s) { return s.musicSwitch(); }, true},
      {"vibrations", [](const SettingsScreen& s) { return s.vibrationsSwitch(); }, true},
      {"autoswitch_pallete_color",
       [](const SettingsScreen& s) { return s.autoSwitchPalleteColorSwitch(); }, true},
      {"autofill_threshold", [](const SettingsScreen& s) { return s.autoFillingSwitch(); }, true},
      {"hide_finished", [](const SettingsScreen& s) { return s.hideFinishedSwitch(); }, false},
      {"turn_off_the_backlight",
       [](const SettingsScreen& s) { return s.turnOffTheBacklightSwitch(); }, false},
  };
  return table;
}

TEST_F(SettingsScreenTest, OnAFirstRunTheLastTwoSwitchesAreOffAndTheOthersOn) {
  open();
  auto settings = startSettings();
  ASSERT_NE(settings, nullptr);
  for (const Row& row : rows()) {
    auto sw = row.get(*settings);
    ASSERT_NE(sw, nullptr) << row.key;
    EXPECT_EQ(sw->checked(), row.firstRunState) << row.key;
    // The flag and the picture are checked apart, since the frame label is what the player sees.
    EXPECT_EQ(sw->frames()->currentLabel(), row.firstRunState ? "on" : "off") << row.key;
  }
  EXPECT_TRUE(stored("hide_finished").is_null()) << "showing the screen writes nothing";
  EXPECT_TRUE(stored("turn_off_the_backlight").is_null());
}

TEST_F(SettingsScreenTest, SwitchesStartInTheStoredState) {
  open();
  // The opposite of each first-run state is stored, so a switch that ignored storage and showed
  // its default would fail. It has to happen before startSettings, as the switches take their
  // state when the screen is made.
  for (const Row& row : rows())
    LocalStorageManager::getInstance().setData(row.key, !row.firstRunState);
  auto settings = startSettings();
  for (const Row& row : rows())
    EXPECT_EQ(row.get(*settings)->checked(), !row.firstRunState) << row.key;
}

TEST_F(SettingsScreenTest, EachSwitchStoresItsKeyAtOnce) {
  open();
  auto settings = startSettings();
  // Each switch is tapped twice with no time in between. For "sounds" the stored value goes from
  // true to false and back to true, so the next row starts from an untouched screen.
  for (const Row& row : rows()) {
    auto sw = row.get(*settings);
    tap(*sw);
    EXPECT_EQ(stored(row.key), nlohmann::json(!row.firstRunState)) << row.key;
    EXPECT_EQ(sw->checked(), !row.firstRunState) << row.key;
    tap(*sw);
    EXPECT_EQ(stored(row.key), nlohmann::json(row.firstRunState)) << row.key;
  }
}

// The click depends on the value stored at the moment of the tap. Turning sounds off clicks while
// they are still on (1), turning them on is silent because they are still off (1), and the
// vibrations switch then clicks as usual (2).
TEST_F(SettingsScreenTest, TurningSoundsOffStillClicksAndTurningThemOnDoesNot) {
  open();
  auto settings = startSettings();
  tap(*settings->soundsSwitch());
  EXPECT_EQ(clicks(), 1) << "the click is played before the value is stored";
  EXPECT_EQ(stored("sounds"), false);
  tap(*settings->soundsSwitch());
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(stored("sounds"), true);
  tap(*settings->vibrationsSwitch());
  EXPECT_EQ(clicks(), 2);
}

TEST_F(SettingsScreenTest, TheMusicSwitchPausesAndRestartsTheMusic) {
  open();
  // The music is already playing once the app is open, so the pause below has something to act on.
  ASSERT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  auto settings = startSettings();
  tap(*settings->musicSwitch());
  EXPECT_EQ(stored("music"), false);
  EXPECT_EQ(audio_->count("pauseMusic"), 1);
  EXPECT_FALSE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  EXPECT_TRUE(SoundsManager::isPaused(SoundsManager::MUSIC));
  tap(*settings->musicSwitch());
  EXPECT_EQ(stored("music"), true);
  // startSettings cleared the record, so any playMusic from opening the app is not in this count;
  // the one call comes from the second tap.
  EXPECT_EQ(audio_->count("playMusic"), 1) << "started again from its beginning";
  EXPECT_TRUE(SoundsManager::isPlaying(SoundsManager::MUSIC));
  // Other switches leave the music alone.
  tap(*settings->soundsSwitch());
  tap(*settings->vibrationsSwitch());
  EXPECT_EQ(audio_->count("pauseMusic"), 1);
  EXPECT_EQ(audio_->count("playMusic"), 1);
}

TEST_F(SettingsScreenTest, LinksOpenTheConfiguredAddressesAfterTheGrownUpCheck) {
  open();
  auto settings = startSettings();
  const nlohmann::json links = shippedLinks();
  // The order matters: the opened addresses are compared as a list with the expected ones below.
  for (const auto& button :
       {settings->privacyPolicyBtn(), settings->eulaBtn(), settings->contactBtn()}) {
    tap(*button);
    EXPECT_TRUE(Dialog::isModalOpen());
    answerGrownUpCheck(true);
    EXPECT_FALSE(Dialog::isModalOpen());
  }
  const std::vector<std::string> expected = {
      links.at("privacyPolicyUrl").get<std::string>(),
      links.at("termsOfUseUrl").get<std::string>(),
      "mailto:" + links.at("contactEmail").get<std::string>(),
  };
  EXPECT_EQ(urls_->opened, expected);
  // Six taps were made, three on links and three on answers, yet only three effects were played.
  EXPECT_EQ(clicks(), 3);
}

TEST_F(SettingsScreenTest, TheConsentButtonShowsTheFormAgainAfterForgettingTheAnswer) {
  open();
  auto settings = startSettings();
  tap(*settings->rodoPolicyBtn());
  ASSERT_FALSE(log_.empty());
  // The first entry after the tap, so the old answer is forgotten before an update is asked for,
  // and no grown-up check stands in between.
  EXPECT_EQ(log_.front(), "consent.reset");
  EXPECT_TRUE(consentCalled("consent.update"));
  // The fake does not answer by itself. The test plays the service's part by reporting the update
  // and then the loaded form, and only after that is the form shown.
  fakes_.consent->onUpdated();
  fakes_.consent->onLoaded();
  EXPECT_EQ(log_.back(), "consent.showForm");
  EXPECT_TRUE(urls_->opened.empty());
  EXPECT_EQ(clicks(), 1);
}

TEST_F(SettingsScreenTest, WithoutAConsentFormTheConsentRowIsLeftOut) {
  open();
  // A desktop's consent service: there is no form to show again.
  stage().context()->services().setConsent(std::make_unique<platform::ConsentService>());
  auto settings = startSettings();
  EXPECT_EQ(settings->rodoPolicyBtn(), nullptr);
  for (const auto& child : settings->list()->children()) {
    EXPECT_NE(child->name(), "rodo_policy") << "no button that would do nothing";
  }
  // The terms button takes its place, one divider below the privacy button.
  ASSERT_NE(settings->privacyPolicyBtn(), nullptr);
  ASSERT_NE(settings->eulaBtn(), nullptr);
  // Truncating 0.6 * 80 gives 48, so the two buttons are 96 apart. With the consent row still in
  // place the distance would be greater.
  EXPECT_DOUBLE_EQ(settings->eulaBtn()->y() - settings->privacyPolicyBtn()->y(),
                   2 * std::trunc(0.6 * 80));
  tap(*settings->eulaBtn());
  answerGrownUpCheck(true);
  EXPECT_EQ(urls_->opened.size(), 1u);
  // The list sits where it would with the row, so the switches keep their places.
  const double h = 1280 - (28 + 88 + 20) - 80;
  const double withRow = settings->list()->height() + 2 * std::trunc(0.6 * 80);
  EXPECT_NEAR(settings->list()->y(), (h - withRow) / 1.7, 1);
}

TEST_F(SettingsScreenTest, TheLabelsShowTheirCopies) {
  open();
  auto settings = startSettings();
  auto label = [](const platform::ClipPtr& button) {
    // A missing child or one of another type gives null, and the marker text then fails the
    // comparison with a readable message instead of a crash.
    auto* field = dynamic_cast<platform::TextField*>(button->getChildByName("labelTfd").get());
    return field ? field->text() : std::string("<no labelTfd>");
  };
  EXPECT_EQ(label(settings->privacyPolicyBtn()), "Privacy policy");
  EXPECT_EQ(label(settings->rodoPolicyBtn()), "RODO policy");
  EXPECT_EQ(label(settings->eulaBtn()), "Terms of use");
  EXPECT_EQ(label(settings->contactBtn()),
            "Contact: " + shippedLinks().at("contactEmail").get<std::string>());
}

TEST_F(SettingsScreenTest, ADragStartedOnALinkOrASwitchActsOnNeither) {
  open(720, 900);  // a short stage: the list is taller than its window
  auto settings = startSettings();
  auto& scroller = *settings->verticalScroller();
  ASSERT_GT(settings->list()->height(), scroller.scrollerHeight());
  EXPECT_DOUBLE_EQ(settings->list()->y(), 20) << "a tall list starts S(20) into the window";
  // Bring the links into the window first.
  scroller.scrollTo({0, -10000});
  scheduler().runFor(100);
  // The press and the release are at the same point, so only the movement in between tells this
  // drag from a tap.
  dragAwayAndBack(*settings->privacyPolicyBtn(), -60);
  EXPECT_TRUE(urls_->opened.empty());
  EXPECT_EQ(clicks(), 0);
  // The drag leaves the list gliding. It has to come to rest before the next step, or that step
  // would start on a moving list.
  scheduler().runFor(11000);  // the throw ends
  EXPECT_FALSE(scroller.isScrolling());

  scroller.scrollTo({0, 0});
  scheduler().runFor(100);
  const bool before = settings->vibrationsSwitch()->checked();
  dragAwayAndBack(*settings->vibrationsSwitch(), -60);
  EXPECT_EQ(settings->vibrationsSwitch()->checked(), before)
      << "a press that scrolled toggles nothing";
  // Nothing has been tapped, yet the stored value equals the switch's state: unlike
  // "hide_finished", this key has a value on a first run.
  EXPECT_EQ(stored("vibrations"), before);
  EXPECT_EQ(clicks(), 0);
  // A tap once the list is at rest toggles it.
  scheduler().runFor(11000);
  tap(*settings->vibrationsSwitch());
  EXPECT_EQ(settings->vibrationsSwitch()->checked(), !before);
  EXPECT_EQ(stored("vibrations"), !before);

  // At rest again, a tap on the link opens it.
  scheduler().runFor(11000);
  scroller.scrollTo({0, -10000});
  scheduler().runFor(100);
  tap(*settings->privacyPolicyBtn());
  answerGrownUpCheck(true);
  EXPECT_EQ(urls_->opened.size(), 1u);
}

TEST_F(SettingsScreenTest, AWrongAnswerOrACancelOpensNoLinkAndTheCheckCoversTheScreen) {
  open();
  auto settings = startSettings();
  tap(*settings->privacyPolicyBtn());
  answerGrownUpCheck(false);
  // Shared ownership keeps the check valid for the test even after it closes. A wrong answer does
  // not close it: it is still on top 400 ms later.
  auto check = std::dynamic_pointer_cast<GrownUpCheck>(Dialog::topmost()->self());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->pausing());
  // Under the check the screen takes no tap: a tap on the sounds switch is a tap outside the
  // panel, which cancels the check and leaves the switch as it was.
  const bool sounds = settings->soundsSwitch()->checked();
  tap(*settings->soundsSwitch());
  scheduler().runFor(400);
  EXPECT_EQ(settings->soundsSwitch()->checked(), sounds);
  EXPECT_FALSE(Dialog::isModalOpen());
  // Asked again and cancelled with its button.
  tap(*settings->eulaBtn());
  // The cancelled check is gone, so the new one has to be fetched again before its button can be
  // used.
  check = std::dynamic_pointer_cast<GrownUpCheck>(Dialog::topmost()->self());
  ASSERT_NE(check, nullptr);
  scheduler().runFor(400);
  tap(*check->cancelButton());
  scheduler().runFor(400);
  EXPECT_FALSE(Dialog::isModalOpen());
  EXPECT_TRUE(urls_->opened.empty());
}

TEST_F(SettingsScreenTest, ATallListScrollsUntilItsLastRowIsInTheWindow) {
  open(720, 900);
  auto settings = startSettings();
  auto& scroller = *settings->verticalScroller();
  const double windowTop = scroller.y();
  const double windowBottom = windowTop + scroller.scrollerHeight();
  EXPECT_GT(settings->eulaBtn()->getBounds().bottom(), windowBottom) << "hidden at first";
  // A long flick upwards, then the glide settles at the end of the list.
  const double x = 360, y = windowBottom - 40;
  stage().dispatchPointer(platform::PointerPhase::Down, x, y);
  for (int i = 1; i <= 5; ++i) {
    scheduler().runFor(16);
    stage().dispatchPointer(platform::PointerPhase::Move, x, y - 80 * i);
  }
  stage().dispatchPointer(platform::PointerPhase::Up, x, y - 400);
  scheduler().runFor(12000);
  EXPECT_LE(settings->eulaBtn()->getBounds().bottom(), windowBottom);
  EXPECT_NEAR(settings->list()->getBounds().bottom(), windowBottom - 20, 1)
      << "S(20) of margin below the last row";
  scroller.scrollTo({0, 0});
  EXPECT_GE(settings->list()->getBounds().y, windowTop);
}

// The three ways back, the button, the swipe and a direct call, are all refused halfway through
// the slide-in. No click is heard either, so the refusal comes before the sound.
TEST_F(SettingsScreenTest, BackDuringTheSlideInDoesNothing) {
  open();
  auto settings = startSettings(galleryState(), /*slideIn=*/false);
  scheduler().runFor(500);
  tap(*settings->backBtn());
  swipe(platform::SwipeDirection::Right);
  settings->back();
  EXPECT_TRUE(homes_.empty());
  EXPECT_EQ(clicks(), 0);
}

TEST_F(SettingsScreenTest, TheWheelScrollsATallListWithinItsRange) {
  open(720, 900);  // the list is taller than its window
  auto settings = startSettings();
  const platform::ContainerPtr& content = settings->verticalScroller()->contentContainer();
  // The lowest position the content may take: negative when it is taller than the window, with its
  // end then at the window's bottom. It must be below -100, or the first turn would already be cut
  // short and the exact step could not be checked.
  const double lower = settings->verticalScroller()->scrollerHeight() - content->height();
  ASSERT_LT(lower, -100);
  stage().dispatchWheel(-1, 360, 400);
  EXPECT_DOUBLE_EQ(content->y(), -100);
  // Without a limit, 100 more steps of 100 would take the content to -10100; it stops at lower.
  // The turn the other way stops at 0 in the same manner.
  stage().dispatchWheel(-100, 360, 400);
  EXPECT_DOUBLE_EQ(content->y(), lower) << "no further than the last row";
  stage().dispatchWheel(100, 360, 400);
  EXPECT_DOUBLE_EQ(content->y(), 0);
  // A tap right after a turn is a tap.
  const bool before = settings->vibrationsSwitch()->checked();
  tap(*settings->vibrationsSwitch());
  EXPECT_EQ(settings->vibrationsSwitch()->checked(), !before);
}

TEST_F(SettingsScreenTest, EscapeGoesBackOnceTheScreenHasSlidIn) {
  open();
  auto settings = startSettings(galleryState(), /*slideIn=*/false);
  scheduler().runFor(500);
  BackKey::handle("escape");
  EXPECT_TRUE(homes_.empty()) << "during the slide-in";
  // Brings the total to 1500 ms, well past the end of the slide-in.
  scheduler().runFor(1000);
  BackKey::handle("f11");
  EXPECT_TRUE(homes_.empty()) << "other keys do nothing";
  BackKey::handle("escape");
  ASSERT_EQ(homes_.size(), 1u);
  EXPECT_EQ(clicks(), 1);
  BackKey::handle("escape");  // the settings are leaving: nothing more
  EXPECT_EQ(homes_.size(), 1u);
}

TEST_F(SettingsScreenTest, BackReturnsHomeWithTheSamePayloadAndSlidesOutToTheRight) {
  open();
  const HomePayloadVO sent = galleryState();
  auto settings = startSettings(sent);
  // Lets the end of the test see whether the screen is really freed once the test drops its own
  // pointer.
  std::weak_ptr<SettingsScreen> weak = settings;
  tap(*settings->backBtn());
  EXPECT_EQ(clicks(), 1);
  // The new home screen is made at once by the tap, not after the slide-out, and has its payload
  // by the time it is set up.
  ASSERT_EQ(homes_.size(), 1u);
  auto home = homes_[0].lock();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->payloadAtSetUp.has_value());
  EXPECT_EQ(*home->payloadAtSetUp, sent.publicFields());
  const platform::Container& screens = *ScreensManager::getInstance().screensContainer();
  EXPECT_EQ(screens.getChildAt(0), home) << "the new home screen is placed beneath";
  EXPECT_DOUBLE_EQ(home->x(), 0);

  tap(*settings->backBtn());  // a second back starts nothing
  swipe(platform::SwipeDirection::Right);
  EXPECT_EQ(homes_.size(), 1u);

  // Checked halfway and at the end: after 600 ms the screen is somewhere between 0 and 720, after
  // 1200 ms it stands one stage width to the right and has been disposed.
  scheduler().runFor(600);
  EXPECT_GT(settings->x(), 0);
  EXPECT_LT(settings->x(), 720);
  scheduler().runFor(600);
  EXPECT_DOUBLE_EQ(settings->x(), 720);
  EXPECT_TRUE(settings->disposed());
  EXPECT_EQ(screens.numChildren(), 1);
  // This was the test's last strong pointer, so a listener, tween or manager still holding the
  // screen would keep the weak one from expiring.
  settings.reset();
  EXPECT_TRUE(weak.expired()) << "nothing keeps the settings screen alive";
}

TEST_F(SettingsScreenTest, ASwipeToTheRightGoesBackAndOneToTheLeftDoesNot) {
  open();
  auto settings = startSettings();
  swipe(platform::SwipeDirection::Left);
  swipe(platform::SwipeDirection::Up);
  EXPECT_TRUE(homes_.empty());
  swipe(platform::SwipeDirection::Right);
  ASSERT_EQ(homes_.size(), 1u);
  EXPECT_EQ(*homes_[0].lock()->payloadAtSetUp, galleryState().publicFields());
  // Long enough for the slide-out to end and the screen to be disposed. A stage listener left
  // behind would make a second home screen on the next swipe.
  scheduler().runFor(1200);
  // The disposed screen no longer hears the stage.
  swipe(platform::SwipeDirection::Right);
  EXPECT_EQ(homes_.size(), 1u);
}

// A payload with nothing set must come back with the same fields as a fresh one.
TEST_F(SettingsScreenTest, AnEmptyPayloadComesBackEmpty) {
  open();
  auto settings = startSettings(HomePayloadVO{});
  settings->back();
  ASSERT_EQ(homes_.size(), 1u);
  EXPECT_EQ(*homes_[0].lock()->payloadAtSetUp, HomePayloadVO{}.publicFields());
}

TEST_F(SettingsScreenTest, TheScreenViewIsReported) {
  open();
  // The intent is started by hand here because startSettings clears the log afterwards and would
  // wipe the entry being looked for. It carries no payload and no transitions, which the screen
  // must accept.
  log_.clear();
  auto intent = std::make_shared<Intent>(home_.get(), SettingsScreen::CLASS_NAME);
  home_->_startActivity(intent);
  EXPECT_TRUE(consentCalled("analytics.event screen_view screen_name=SettingsScreen"));
}

TEST_F(SettingsScreenTest, LayoutOnAPhone) {
  open(720, 1280);
  auto settings = startSettings();
  const double W = 720, H = 1280;
  EXPECT_DOUBLE_EQ(settings->backBtn()->x(), 40);
  EXPECT_DOUBLE_EQ(settings->backBtn()->y(), 28);
  const auto& scroller = *settings->verticalScroller();
  // The window starts at 28 + 88 + 20 = 136 and leaves 80 free at the bottom, so its height is
  // 1280 - 136 - 80 = 1064 and it ends at 1200.
  const double y0 = 28 + 88 + 20;
  const double h = H - y0 - 80;
  EXPECT_DOUBLE_EQ(scroller.y(), y0);
  EXPECT_DOUBLE_EQ(scroller.scrollerHeight(), h);
  // A short list sits slightly below the middle of its window.
  const double listHeight = settings->list()->height();
  ASSERT_LT(listHeight, h);
  // Dividing by 1.7 instead of 2 moves the list down: with 400 to spare it starts at about 235,
  // where exact centring would give 200.
  EXPECT_NEAR(settings->list()->y(), (h - listHeight) / 1.7, 1);
  // The switches end S(60) from the right edge, the links start S(60) from the left.
  for (const Row& row : rows()) {
    const auto sw = row.get(*settings);
    EXPECT_NEAR(sw->x() + sw->width(), W - 60, 1) << row.key;
  }
  EXPECT_DOUBLE_EQ(settings->privacyPolicyBtn()->x(), 60);
  // Rows go down in order.
  EXPECT_LT(settings->soundsSwitch()->getBounds().y, settings->musicSwitch()->getBounds().y);
  EXPECT_LT(settings->turnOffTheBacklightSwitch()->getBounds().y,
            settings->privacyPolicyBtn()->getBounds().y);
  EXPECT_LT(settings->privacyPolicyBtn()->getBounds().y, settings->rodoPolicyBtn()->getBounds().y);
  EXPECT_LT(settings->rodoPolicyBtn()->getBounds().y, settings->eulaBtn()->getBounds().y);
  // The contact button is centred on (W/2, H - S(50)), outside the list.
  const platform::Rect contact = settings->contactBtn()->getBounds();
  EXPECT_NEAR(contact.x + contact.width / 2, W / 2, 1);
  EXPECT_NEAR(contact.y + contact.height / 2, H - 50, 1);
  EXPECT_GE(contact.y, y0 + h - 1) << "below the list's window";
  EXPECT_EQ(settings->contactBtn()->parent(), settings.get());
}

TEST_F(SettingsScreenTest, UnderACutoutTheBackButtonMovesBelowIt) {
  open(720, 1280, /*cutoutInset=*/60);
  auto settings = startSettings();
  // The usual 28 would lie under the inset of 60, so the button goes 5 below it, and the list's
  // window follows at 65 + 88 + 20 = 173.
  EXPECT_DOUBLE_EQ(settings->backBtn()->y(), 65);
  EXPECT_DOUBLE_EQ(settings->verticalScroller()->y(), 65 + 88 + 20);
}

// Twice the width and height give a scale of 2: the margins of 40 and 60 become 80 and 120, and
// the switches end at 1440 - 120 = 1320.
TEST_F(SettingsScreenTest, ScalesWithTheStage) {
  open(1440, 2560);
  auto settings = startSettings();
  EXPECT_DOUBLE_EQ(settings->backBtn()->x(), 80);
  EXPECT_DOUBLE_EQ(settings->backBtn()->scaleX(), 2);
  EXPECT_DOUBLE_EQ(settings->privacyPolicyBtn()->x(), 120);
  const auto& sw = settings->soundsSwitch();
  EXPECT_DOUBLE_EQ(sw->scaleX(), 2);
  EXPECT_NEAR(sw->x() + sw->width(), 1440 - 120, 1);
}

/// Renders the screen at k = 1, 0.5 and 2; the k = 1 frame goes to $PIMORA_SETTINGS_DEMO when
/// set, the others beside it with the width in their names, for people to look at.
class SettingsScreenRenderTest : public SettingsScreenTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(SettingsScreenRenderTest, RendersTheListOverTheBackground) {
  const int width = GetParam();
  const double k = width / 720.0;
  open(width, width * 16 / 9);
  // Stored before the screen is made, so that the frame holds one switch that is off beside the
  // sounds switch, which is on.
  LocalStorageManager::getInstance().setData("vibrations", false);
  auto settings = startSettings();
  platform::Renderer renderer;
  const platform::Surface& frame = renderer.renderStage(stage());
  if (const char* out = std::getenv("PIMORA_SETTINGS_DEMO")) {
    std::string path = out;
    // The width goes in before the last dot: "demo.png" becomes "demo-360.png". The path therefore
    // has to contain a dot, as insert throws when rfind finds none.
    if (width != 720) path.insert(path.rfind('.'), "-" + std::to_string(width));
    platform::writePng(frame, path);
  }

  // Takes a point in the node's own unscaled coordinates. localToGlobal applies the scale, so the
  // same numbers hit the same spot at all three sizes. The mask keeps the low 24 bits, the colour
  // without the top byte.
  auto pixelAt = [&](const platform::DisplayObject& node, double lx, double ly) {
    const platform::Point p = node.localToGlobal({lx, ly});
    return frame.getPixel(static_cast<int>(p.x), static_cast<int>(p.y)) & 0xFFFFFF;
  };
  // A switch that is on shows its aqua track, one that is off its deep one.
  EXPECT_EQ(pixelAt(*settings->soundsSwitch(), 60, 14), 0x4CCBD2u);
  EXPECT_EQ(pixelAt(*settings->vibrationsSwitch(), 60, 14), 0x0B2732u);
  // The contact pill's rim is aqua.
  const std::uint32_t rim = pixelAt(*settings->contactBtn(), 280, 4);
  EXPECT_GT(rim & 0xFF, 0x90u) << std::hex << rim;
  // The title is drawn near the top middle: aqua ink there.
  int inked = 0;
  // Walks one row of pixels at 68 * k, from 300 * k to 420 * k, and counts those with a strong
  // middle byte. The count must exceed 5 * k, that is at least 3, 6 and 11 pixels at k = 0.5, 1
  // and 2, so the demand grows with the frame.
  for (int x = static_cast<int>(300 * k); x < static_cast<int>(420 * k); ++x) {
    const std::uint32_t c = frame.getPixel(x, static_cast<int>((28 + 40) * k)) & 0xFFFFFF;
    if (((c >> 8) & 0xFF) > 0x90) ++inked;
  }
  EXPECT_GT(inked, 5 * k);
}

INSTANTIATE_TEST_SUITE_P(Scales, SettingsScreenRenderTest, ::testing::Values(720, 360, 1440));

}  // namespace
}  // namespace pimora
