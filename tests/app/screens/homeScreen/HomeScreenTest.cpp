/*
 * Drives the home screen through start-up, tag and tab changes, opening a picture, coming back,
 * rating prompts, layout and drawn pixels. The tests begin with firstHome, which sets up the
 * gallery, installs fake services that write to log_, registers factories for the screens that can
 * be opened and adds a HomeScreen to the screens manager. A tap that leaves the gallery makes the
 * manager build a test screen, which its factory stores in board or settings. The payload that
 * screen received is then sent back by startComingBack or comeBack, closing the round trip. Time
 * moves through the scheduler, so delayed effects show only after settle, runFor or step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/homeScreen/GalleryTestSupport.h"
#include "app/support/TestScreen.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "model/enum/References.h"
#include "platform/art/VectorNode.h"
#include "platform/services/DesktopDeviceApplication.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/RaterManager.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/content/Intent.h"
#include "utils/view/ui/dialogs/MessageDialog.h"

namespace pimora {
namespace {

using platform::GestureEvent;
using platform::GestureKind;
using platform::SwipeDirection;

class HomeScreenTest : public testing::GalleryTest {
 protected:
  // AppAneManager is set up through static calls, so its state would outlive the fixture and reach
  // the next test without this reset.
  ~HomeScreenTest() override { AppAneManager::resetForTests(); }

  /// The first home screen of a run, as start-up adds it.
  std::shared_ptr<HomeScreen> firstHome(int width = 720, int height = 1280, double inset = 0) {
    platform::Context& context = setUpGallery(width, height);
    // The fakes have to be in the context's services before AppAneManager::init receives that
    // context.
    testing::installFakes(context.services(), log_, false);
    AppAneManager::init(context, ServicesSettings{});
    // The device application is replaced before the HomeScreen is built, so its first layout
    // already meets the cutout. With an inset of 0 the context keeps the one it has.
    if (inset > 0) {
      auto app = std::make_unique<platform::DesktopDeviceApplication>();
      app->setCutoutTopInset(inset);
      context.services().setDeviceApplication(std::move(app));
    }
    // Lines logged while the services were set up are dropped, so events() and ratingPrompts()
    // count from the home screen's own start.
    log_.clear();
    References::registerClass("screens.homeScreen.HomeScreen",
                              [] { return std::make_shared<HomeScreen>(); });
    // The factory keeps a shared pointer to the newest board screen. That tells a test whether and
    // when one was opened, and keeps its payload readable after the screen has left.
    References::registerClass("screens.boardScreen.BoardScreen", [this] {
      auto s = std::make_shared<testing::TestScreen>();
      board = s;
      return s;
    });
    References::registerClass("screens.settingsScreen.SettingsScreen", [this] {
      auto s = std::make_shared<testing::TestScreen>();
      settings = s;
      return s;
    });
    // Tests that loop call firstHome several times, so the singleton is bound to the current stage
    // again before the new screen is added.
    ScreensManager::getInstance().init(&stage());
    auto home = std::make_shared<HomeScreen>();
    ScreensManager::getInstance().addActivity(home);
    settle();
    return home;
  }
  /// A home screen coming back from `from` with the payload it received, just set up.
  std::shared_ptr<HomeScreen> startComingBack(const std::shared_ptr<testing::TestScreen>& from) {
    // The first transition has no direction and only zeros. The second carries the left-to-right
    // move that comeBack waits out.
    auto intent = std::make_shared<Intent>(
        from.get(), "screens.homeScreen.HomeScreen",
        TransitionVO(TransitionDirection::NONE, platform::eases::linear, 0, 0, 0),
        TransitionVO(TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, 0.1));
    // The payload that `from` was started with goes back parsed, so `from` must have received one.
    // A test may edit it first to imitate a changed state.
    intent->addExtraData("payload", HomePayloadVO::fromObject(*from->payloadAtSetUp));
    ScreensManager::getInstance().startActivity(intent);
    // The cast gives null when the active screen is not a HomeScreen, so callers can assert on the
    // result.
    return std::dynamic_pointer_cast<HomeScreen>(ScreensManager::getInstance().activeActivity());
  }
  /// The same, once `from` has slid away.
  std::shared_ptr<HomeScreen> comeBack(const std::shared_ptr<testing::TestScreen>& from) {
    auto home = startComingBack(from);
    settle(2000);
    return home;
  }
  // Returns the analytics lines in the order they were sent. The prefix "analytics.event " is 16
  // characters long, so substr(16) leaves the event name and its parameters.
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    for (const auto& line : log_)
      if (line.starts_with("analytics.event ")) out.push_back(line.substr(16));
    return out;
  }
  // Both forms of the prompt count, the app's own dialog and the in-app review, so a test need not
  // know which one was chosen.
  int ratingPrompts() const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [](const std::string& l) {
      return l == "rating.dialog" || l == "rating.inAppReview";
    }));
  }
  // Taps the thumbnail's origin at its present place on the stage, so the thumbnail must be
  // scrolled into view. An index past the list throws instead of reading beyond it.
  void tapThumb(const HomeScreen& home, std::size_t i) {
    const auto& thumb = home.thumbsManager()->thumbs().at(i);
    const platform::Point p = thumb->localToGlobal({0, 0});
    tap(p.x, p.y);
  }
  void tapTab(const HomeScreen& home, const char* name) {
    const auto tab = home.tabBar()->getButtonByName(name);
    // The tab's origin is at half the bar's height, and its hit area ends at three quarters. A
    // point 20 above the origin is therefore inside it. The name must exist, since an unknown one
    // yields a null tab.
    const platform::Point p = tab->localToGlobal({0, -20});
    tap(p.x, p.y);
  }
  // Sends a finished swipe straight to the stage, without the pointer events that would lead up to
  // it. The point lies over the grid of the default 720 by 1280 stage.
  void swipe(SwipeDirection direction) {
    GestureEvent e;
    e.kind = GestureKind::Swipe;
    e.direction = direction;
    e.stageX = 360;
    e.stageY = 600;
    stage().dispatchGesture(e);
  }
  static std::vector<std::string> names(const HomeScreen& home) {
    std::vector<std::string> out;
    for (const auto& t : home.thumbsManager()->thumbs()) out.push_back(t->contentVO()->className);
    return out;
  }

  // The fakes append a line here for the calls they receive; clearing it sets the starting point
  // for the next count.
  testing::CallLog log_;
  // Null until a picture is opened. Tests that loop reset it, so a screen from the round before
  // cannot pass for a new one.
  std::shared_ptr<testing::TestScreen> board;
  std::shared_ptr<testing::TestScreen> settings;
};

TEST_F(HomeScreenTest, TheFirstStartOpensOnAllWithTheFirstTagHighlighted) {
  auto home = firstHome();
  EXPECT_EQ(home->tabBar()->selectedButtonName(), "all");
  const auto& tags = home->tagList()->tags();
  // Two of the catalogue's tags have no button in the strip.
  ASSERT_EQ(tags.size(), ContentManager::getTags().size() - 2);
  EXPECT_EQ(tags[0]->tagName(), "all");
  EXPECT_EQ(tags[1]->tagName(), "new");
  EXPECT_EQ(tags.back()->tagName(), "patterns");
  EXPECT_TRUE(tags[0]->checked());
  // An index of -1 means that no tag was chosen, although "all" is highlighted. The payload
  // carries the same -1 to the board and back.
  EXPECT_EQ(home->tagList()->selectedIndex(), -1);
  // Hidden, not yet released and coming-next pictures are not listed.
  const auto listedNames = names(*home);
  EXPECT_FALSE(listedNames.empty());
  for (const char* absent : {"ContentApple04", "ContentPixelStrawberry14", "ContentOwl20"})
    EXPECT_EQ(std::count(listedNames.begin(), listedNames.end(), absent), 0) << absent;
  // The newest picture comes first.
  EXPECT_EQ(listedNames.front(), "ContentWhale21");
  EXPECT_EQ(events(), (std::vector<std::string>{"screen_view screen_name=HomeScreen tag_name=all",
                                                "screen_view screen_name=HomeScreen"}));
  // Two seconds leave time for a delayed prompt, so a count of 0 is not just a count taken too
  // early.
  scheduler().runFor(2000);
  EXPECT_EQ(ratingPrompts(), 0);
  // Stacking: background, gallery, strip, separators, tab bar.
  EXPECT_EQ(home->getChildIndex(home->thumbsManager().get()), 1);
  // The last child is drawn on top, so the tab bar covers whatever scrolls beneath it.
  EXPECT_EQ(home->getChildIndex(home->tabBar().get()), home->numChildren() - 1);
  EXPECT_DOUBLE_EQ(home->tabBar()->y(), 1280 - 145);
  // At a width of 720 the scale is 1: 70 for the tags plus a top margin of 30 gives 100.
  EXPECT_EQ(home->tagList()->stripHeight(), 70 + 30);
}

TEST_F(HomeScreenTest, AThumbnailTapOpensTheBoardOnceWithThePayload) {
  auto home = firstHome();
  const auto first = home->thumbsManager()->thumbs()[0]->contentVO();
  tapThumb(*home, 0);
  // The board exists as soon as the tap returns; only its slide takes time. That leaves a span in
  // which the old gallery is still on the stage and has to be locked.
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->payloadAtSetUp);
  const nlohmann::json& payload = *board->payloadAtSetUp;
  EXPECT_EQ(payload["contentClassName"], first->className);
  EXPECT_EQ(payload["tabBarSelectedButtonName"], "all");
  EXPECT_EQ(payload["tagIndex"], -1);
  EXPECT_EQ(payload["thumbsScrollerYPos"], 0);
  EXPECT_TRUE(home->isScreenLocked());
  EXPECT_EQ(LocalStorageManager::getInstance().getData("openColoringBooksNo"), 1);
  EXPECT_EQ(events().back(), "coloring_book name=" + first->className);
  // A second tap while the board slides in, or the settings tab, does nothing.
  auto opened = board;
  // A second opening would run the factory again and replace `board`, so comparing it with
  // `opened` shows that none took place. The unchanged counter confirms it.
  tapThumb(*home, 1);
  tapTab(*home, "settings");
  EXPECT_EQ(board, opened);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(LocalStorageManager::getInstance().getData("openColoringBooksNo"), 1);
  // Once the slide is over the manager has disposed of the gallery. The test's own pointer keeps
  // the object alive for the question.
  settle(1500);
  EXPECT_TRUE(home->disposed());
}

TEST_F(HomeScreenTest, EveryThirdOpeningIsReportedFromTheCountBeforeIt) {
  for (const int before : {0, 1, 3, 4, 6, 9}) {
    auto home = firstHome();
    // The count is written after the screen is up and just before the tap that reads it. Clearing
    // the log then leaves only the events of that tap.
    LocalStorageManager::getInstance().setData("openColoringBooksNo", before);
    log_.clear();
    tapThumb(*home, 0);
    const auto sent = events();
    // The count before the opening decides: 3, 6 and 9 send two events, 1 and 4 send one. Zero is
    // excluded explicitly, because 0 % 3 is 0 as well.
    const bool third = before > 0 && before % 3 == 0;
    ASSERT_EQ(sent.size(), third ? 2u : 1u) << before;
    EXPECT_TRUE(sent[0].starts_with("coloring_book "));
    if (third) {
      EXPECT_TRUE(sent[1].starts_with("every_3rd_coloring_book_open name="));
    }
    EXPECT_EQ(LocalStorageManager::getInstance().getData("openColoringBooksNo"), before + 1);
    board.reset();
  }
}

TEST_F(HomeScreenTest, TagTabAndScrollComeBackFromTheBoardAndSwipesStillMove) {
  auto home = firstHome();
  const auto& tags = home->tagList()->tags();
  // This is a position counted from one, so the tag's index is 6 and index 7 is the tag after it.
  const int animals = 7;  // all, new, popular, real, pixel, cartoon, animals
  ASSERT_EQ(tags[animals - 1]->tagName(), "animals");
  home->tagList()->setSelectedIndex(animals - 1, false, true, 0);
  const auto animalNames = names(*home);
  EXPECT_EQ(events().back(), "screen_view screen_name=HomeScreen tag_name=animals");
  home->thumbsManager()->setScrollPosition(-40);
  tapThumb(*home, 0);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ((*board->payloadAtSetUp)["tagIndex"], animals - 1);
  // Compared with the position the grid reports, not with -40, so the check holds even if the grid
  // adjusts what it was given. Scrolling down makes the position negative.
  EXPECT_EQ((*board->payloadAtSetUp)["thumbsScrollerYPos"],
            home->thumbsManager()->scrollPosition());

  auto back = comeBack(board);
  ASSERT_NE(back, nullptr);
  // The board's return builds a new HomeScreen; what it shows comes from the payload and not from
  // the old object.
  EXPECT_NE(back, home);
  EXPECT_EQ(back->tabBar()->selectedButtonName(), "all");
  EXPECT_EQ(back->tagList()->selectedIndex(), animals - 1);
  EXPECT_EQ(names(*back), animalNames);
  EXPECT_EQ(back->thumbsManager()->scrollPosition(),
            static_cast<int>((*board->payloadAtSetUp)["thumbsScrollerYPos"]));

  // Swipes move between tags; past the last tag nothing happens.
  swipe(SwipeDirection::Left);
  // Each swipe gets 1100 ms to finish before the next. Starting at index 6, left leads to 7, and
  // two swipes right lead through 6 to 5, which is animals - 2.
  scheduler().runFor(1100);
  EXPECT_EQ(back->tagList()->selectedIndex(), animals);
  swipe(SwipeDirection::Right);
  scheduler().runFor(1100);
  swipe(SwipeDirection::Right);
  scheduler().runFor(1100);
  EXPECT_EQ(back->tagList()->selectedIndex(), animals - 2);
  back->tagList()->setSelectedIndex(static_cast<int>(back->tagList()->tags().size()) - 1, false,
                                    true, 0);
  const int last = back->tagList()->selectedIndex();
  EXPECT_EQ(last, static_cast<int>(back->tagList()->tags().size()) - 1);
  // The list does not wrap around: a swipe left on the last tag keeps its index.
  swipe(SwipeDirection::Left);
  scheduler().runFor(1100);
  EXPECT_EQ(back->tagList()->selectedIndex(), last);
}

TEST_F(HomeScreenTest, RecentTabListsTheLastLeftFirstAndComesBackFromTheSettings) {
  auto home = firstHome();
  auto older = ContentManager::getContentByClassName("ContentCat03");
  auto newer = ContentManager::getContentByClassName("ContentFish05");
  // The larger lastOpen comes first, so the picture with 2000 is expected ahead of the one with
  // 1000, the reverse of the order in which they are tagged here.
  for (auto& [vo, when] : {std::pair{older, 1000.0}, std::pair{newer, 2000.0}}) {
    ContentManager::addTagToContent(*vo, ContentManager::TAG_LAST_OPEN);
    vo->lastOpen = when;
  }
  tapTab(*home, "last_open");
  EXPECT_EQ(home->tabBar()->selectedButtonName(), "last_open");
  EXPECT_EQ(names(*home), (std::vector<std::string>{"ContentFish05", "ContentCat03"}));
  ASSERT_EQ(home->tagList()->tags().size(), 1u);
  EXPECT_FALSE(home->tagList()->tags()[0]->checked());
  EXPECT_EQ(events().back(), "screen_view screen_name=HomeScreen tag_name=last_open");
  // Swipes do nothing under this tab.
  swipe(SwipeDirection::Left);
  EXPECT_EQ(home->tagList()->selectedIndex(), -1);

  tapTab(*home, "settings");
  ASSERT_NE(settings, nullptr);
  // Leaving for the settings opens no picture, so the name may be missing or null, but not a
  // string.
  EXPECT_FALSE(settings->payloadAtSetUp->contains("contentClassName") &&
               (*settings->payloadAtSetUp)["contentClassName"].is_string());
  EXPECT_EQ((*settings->payloadAtSetUp)["tabBarSelectedButtonName"], "last_open");
  auto back = comeBack(settings);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tabBar()->selectedButtonName(), "last_open");
  EXPECT_EQ(names(*back), (std::vector<std::string>{"ContentFish05", "ContentCat03"}));
  EXPECT_FALSE(back->tagList()->tags()[0]->checked());
}

TEST_F(HomeScreenTest, TheRatingPromptIsAskedOnReturnWhenThreeOrSixPicturesAreFinished) {
  for (const int finished : {3, 4, 6}) {
    auto home = firstHome();
    // The count is set before leaving, since the returning screen reads it. The log is cleared
    // once the board is in, so only prompts from the return are counted.
    LocalStorageManager::getInstance().setData("showRateNo", finished);
    tapThumb(*home, 0);
    settle(1500);
    log_.clear();
    comeBack(board);
    settle(1500);
    EXPECT_EQ(ratingPrompts(), finished == 4 ? 0 : 1) << finished;
    board.reset();
  }
}

TEST_F(HomeScreenTest, TheRatingPromptIsAskedOncePerCountAndNeverAfterADecline) {
  auto home = firstHome();
  // Makes one round trip with the given count and returns the number of prompts. `home` is
  // replaced by the returned screen, so the next call taps a live gallery and not the disposed
  // one.
  auto returnWith = [&](int finished) {
    LocalStorageManager::getInstance().setData("showRateNo", finished);
    tapThumb(*home, 0);
    settle(1500);
    log_.clear();
    home = comeBack(board);
    settle(1500);
    board.reset();
    // Counted before the dialog is answered, so nothing the answer logs can alter the result.
    const int prompts = ratingPrompts();
    // The prompt is the app's dialog: choose "No ! Not even in dreams !" when it shows.
    if (auto* dialog = dynamic_cast<MessageDialog*>(Dialog::topmost())) {
      tap(dialog->buttons()[RaterManager::DECLINE_BUTTON]->getBounds().x + 20,
          dialog->buttons()[RaterManager::DECLINE_BUTTON]->getBounds().y + 20);
      settle(500);
    }
    return prompts;
  };
  LocalStorageManager::getInstance().setData(RaterManager::RATE_DECLINED, false);
  EXPECT_EQ(returnWith(3), 1) << "asked at 3";
  EXPECT_EQ(LocalStorageManager::getInstance().getData(RaterManager::RATE_DECLINED), true);
  // Six would prompt by itself, as the test before this one shows, so 0 here comes from the stored
  // decline.
  EXPECT_EQ(returnWith(6), 0) << "declined at 3: never again";
}

TEST_F(HomeScreenTest, LayoutScalesWithTheStage) {
  for (const int width : {360, 1440}) {
    auto home = firstHome(width, width * 16 / 9);
    // The design is 720 wide, so k is 0.5 at 360 and 2 at 1440. Both heights, 640 and 2560, divide
    // without remainder.
    const double k = width / 720.0;
    const int H = width * 16 / 9;
    EXPECT_DOUBLE_EQ(home->tabBar()->y(), H - ScaleManager::getScaledValue(145)) << width;
    EXPECT_EQ(home->tabBar()->barHeight(), ScaleManager::getScaledValue(145));
    EXPECT_EQ(home->tagList()->stripHeight(),
              ScaleManager::getScaledValue(70) + static_cast<int>(30 * k));
    const auto& thumbs = home->thumbsManager()->thumbs();
    ASSERT_GE(thumbs.size(), 2u);
    // Neighbours in a row are two scaled 180s apart, half the design width, which makes two
    // columns.
    EXPECT_DOUBLE_EQ(thumbs[1]->x() - thumbs[0]->x(), ScaleManager::getScaledValue(180) * 2);
    const platform::Surface& shot = frame();
    // Setting the variable writes each frame to a file with the width in its name; the checks are
    // the same either way.
    if (const char* out = std::getenv("PIMORA_GALLERY_DEMO")) {
      platform::writePng(shot, std::string(out) + "." + std::to_string(width) + ".png");
    }
    // The first thumbnail's light picture is on screen at every scale.
    const platform::Point c = thumbs[0]->localToGlobal({0, 0});
    const std::uint32_t centre = shot.getPixel(static_cast<int>(c.x), static_cast<int>(c.y));
    // The low byte is blue. The dark ground has 0x31 there, so a value above 0x80 can only come
    // from the picture.
    EXPECT_GT(centre & 0xFF, 0x80u) << width;
    board.reset();
  }
}

TEST_F(HomeScreenTest, ADisplayCutoutReplacesTheTopMarginOfTheStrip) {
  auto home = firstHome(720, 1280, 64);
  // The inset of 64 takes the place of the margin of 30 and is not added to it: 134, not 164.
  EXPECT_EQ(home->tagList()->stripHeight(), 70 + 64);
  EXPECT_DOUBLE_EQ(home->thumbsManager()->thumbs()[0]->y(), 64 + 40 + 160 + 50);
  // The tags sit at the strip's bottom, below the cutout.
  const auto& tag = home->tagList()->tags()[0];
  // The tag ends 15 above the strip's lower edge, at 119.
  EXPECT_DOUBLE_EQ(tag->y() + tag->height(), 70 + 64 - 15);
}

/// The vector nodes under `root` that show on the stage once `root` does.
void showingVectorNodes(const platform::DisplayObject& node, const platform::DisplayObject& root,
                        std::vector<std::shared_ptr<platform::VectorNode>>& out) {
  // A node that is not a container has no children to visit, which ends the recursion.
  const platform::Container* container = node.asContainer();
  if (!container) return;
  for (const auto& child : container->children()) {
    // A hidden or fully transparent child is skipped with everything below it. The root's own
    // visibility is not tested, so the caller must know that it shows.
    if (!child->visible() || child->alpha() <= 0) continue;
    if (auto vector = std::dynamic_pointer_cast<platform::VectorNode>(child)) {
      // Bounds are taken in stage coordinates and compared with 720 by 1280, so this works only
      // for tests on the default stage. Touching an edge does not count as showing.
      const platform::Rect r = vector->getBounds(child->stage());
      if (r.right() > 0 && r.bottom() > 0 && r.x < 720 && r.y < 1280) out.push_back(vector);
    }
    showingVectorNodes(*child, root, out);
  }
}

TEST_F(HomeScreenTest, AGalleryBackFromItsPayloadBuildsItsStripOnceAndShowsAsItWasLeft) {
  // -1 leaves the gallery with no tag chosen, 6 with one chosen; both have to survive the round
  // trip.
  for (const int tag : {-1, 6}) {
    SCOPED_TRACE(tag);
    auto home = firstHome();
    if (tag >= 0) home->tagList()->setSelectedIndex(tag, false, true, 0);
    home->thumbsManager()->setScrollPosition(-40);
    settle(500);
    // frame() returns a reference to the renderer's surface, so the pixels are cloned to outlast
    // the frames drawn later.
    const platform::Surface left = frame().clone();
    tapTab(*home, "settings");
    ASSERT_NE(settings, nullptr);
    settle(2000);

    // comeBack would run past the moment when the screen is uncovered, so the test starts the
    // return and steps it by hand.
    auto back = startComingBack(settings);
    ASSERT_NE(back, nullptr);
    // A copy of the button pointers. Comparing it later shows whether the same objects are still
    // in use, which a rebuilt strip with equal tags would fail.
    const std::vector<TagButtonPtr> builtWithTheScreen = back->tagList()->tags();
    ASSERT_FALSE(builtWithTheScreen.empty());
    EXPECT_FALSE(back->visible()) << "kept hidden under the settings while they cover it";

    // By the frame in which the settings uncover it, its art on the stage is drawn already.
    int hiddenFrames = 0;
    // Steps at 60 frames a second for two seconds at most. The loop breaks before drawing the
    // frame in which the screen appears, so any art found drawn was prepared while it was still
    // hidden.
    for (; hiddenFrames < 120 && !back->visible(); ++hiddenFrames) {
      scheduler().step(1000.0 / 60);
      if (back->visible()) break;
      frame();
    }
    ASSERT_TRUE(back->visible());
    std::vector<std::shared_ptr<platform::VectorNode>> art;
    showingVectorNodes(*back, *back, art);
    EXPECT_GT(art.size(), 6u) << "bars, tab icons and badges";
    for (const auto& node : art) EXPECT_GT(node->renderedScale(), 0) << node->ids().front();

    settle(2000);
    EXPECT_TRUE(back->tagList()->tags() == builtWithTheScreen) << "the strip is built once";
    EXPECT_EQ(back->tagList()->selectedIndex(), tag);
    const platform::Surface& shown = frame();
    // Counts the pixels that differ; a single one fails the test, so the scroll offset and
    // highlight must match exactly.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        differing += shown.getPixel(x, y) != left.getPixel(x, y);
    EXPECT_EQ(differing, 0) << "the gallery looks as it was left";
  }
}

TEST_F(HomeScreenTest, GalleryFrame) {
  auto home = firstHome();
  settle(500);
  const platform::Surface& shot = frame();
  if (const char* out = std::getenv("PIMORA_GALLERY_DEMO")) platform::writePng(shot, out);
  // The tab bar's background and the strip's are the dark teal ground.
  EXPECT_EQ(shot.getPixel(5, 1280 - 3) & 0xFFFFFF, 0x1E2C31u);
  // The mask drops the alpha byte, leaving red, green and blue. The points lie 3 pixels above the
  // bottom edge and 5 below the top, clear of icons and tags.
  EXPECT_EQ(shot.getPixel(715, 5) & 0xFFFFFF, 0x1E2C31u);
  // The first thumbnail's image sits on its disc below the strip.
  const auto& first = home->thumbsManager()->thumbs()[0];
  const platform::Point c = first->localToGlobal({0, 0});
  EXPECT_GT(c.y, home->tagList()->stripHeight());
  EXPECT_NE(shot.getPixel(static_cast<int>(c.x), static_cast<int>(c.y)) & 0xFFFFFF, 0x1E2C31u);
}

}  // namespace
}  // namespace pimora

namespace pimora {
namespace {

TEST_F(HomeScreenTest, OnceAPictureOpensTheLeavingGalleryTakesNoMoreInput) {
  auto home = firstHome();
  const int tagBefore = home->tagList()->index;
  tapThumb(*home, 0);
  ASSERT_NE(board, nullptr);
  // The flick that opened the picture ends in a swipe, dispatched after the release.
  swipe(SwipeDirection::Left);
  EXPECT_EQ(home->tagList()->index, tagBefore) << "the flick switched the tag as well";
  // Tabs, the grid's wheel and drags do nothing while the gallery is leaving (for 1 s).
  tapTab(*home, "finished");
  EXPECT_EQ(home->tabBar()->selectedButtonName(), "all");
  // The baseline for both the wheel and the drag. The drag covers 400 pixels over two frames,
  // enough to scroll a live grid, and ends long before the leaving gallery is gone.
  const int scrolled = home->thumbsManager()->scrollPosition();
  stage().dispatchWheel(-3, 360, 600);
  stage().dispatchPointer(platform::PointerPhase::Down, 360, 700);
  scheduler().runFor(16);
  stage().dispatchPointer(platform::PointerPhase::Move, 360, 500);
  scheduler().runFor(16);
  stage().dispatchPointer(platform::PointerPhase::Move, 360, 300);
  stage().dispatchPointer(platform::PointerPhase::Up, 360, 300);
  EXPECT_EQ(home->thumbsManager()->scrollPosition(), scrolled);
}

TEST_F(HomeScreenTest, TheWheelScrollsTheGridAndTheTagStrip) {
  auto home = firstHome();
  ASSERT_EQ(home->thumbsManager()->scrollPosition(), 0);
  // A notch moves the grid by 100. Five notches back from -200 would reach 300, but the position
  // stops at 0.
  stage().dispatchWheel(-2, 360, 700);  // over the grid: two notches down
  EXPECT_EQ(home->thumbsManager()->scrollPosition(), -200);
  stage().dispatchWheel(5, 360, 700);  // back up, no further than the top
  EXPECT_EQ(home->thumbsManager()->scrollPosition(), 0);
  // Over the strip the strip moves, not the grid under it.
  const double stripY = home->tagList()->stripHeight() / 2;
  const platform::ContainerPtr& strip = home->tagList()->scroller()->contentContainer();
  // The position is copied first, because `strip` refers to the live container that the wheel is
  // about to move.
  const double stripX = strip->x();
  stage().dispatchWheel(-1, 360, stripY);
  EXPECT_DOUBLE_EQ(strip->x(), stripX - 100);
  EXPECT_EQ(home->thumbsManager()->scrollPosition(), 0);
}

TEST_F(HomeScreenTest, BackToAListThatBecameShorterComesBackWithinIt) {
  auto home = firstHome();
  // Two finished pictures: the finished tab's list fits the window.
  for (const char* name : {"ContentCat03", "ContentFish05"}) {
    auto vo = ContentManager::getContentByClassName(name);
    ASSERT_NE(vo, nullptr) << name;
    ContentManager::addTagToContent(*vo, ContentManager::TAG_FINISHED);
    // The pictures get the finished tag and also have every colour filled, so the tag agrees with
    // their state when the list is built again.
    for (const ColorVOPtr& color : vo->colorPalette()) color->filled = true;
  }
  tapTab(*home, "finished");
  ASSERT_EQ(home->thumbsManager()->thumbs().size(), 2u);
  tapThumb(*home, 0);
  ASSERT_NE(board, nullptr);
  // The offset kept from a longer listing (the tab showed more when the board was opened).
  (*board->payloadAtSetUp)["thumbsScrollerYPos"] = -3000;
  auto back = comeBack(board);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tabBar()->selectedButtonName(), "finished");
  EXPECT_EQ(back->thumbsManager()->scrollPosition(), 0) << "the top rows stranded above the window";
  // The first thumbnail is in the window and can be tapped.
  tapThumb(*back, 0);
  // The tap must have started another screen; if it had missed the thumbnail, `back` would still
  // be active.
  EXPECT_NE(ScreensManager::getInstance().activeActivity(), back);
}

}  // namespace
}  // namespace pimora
