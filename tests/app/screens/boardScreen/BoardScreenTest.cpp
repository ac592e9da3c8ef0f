// The board screen end to end in one process: opened through the development entry, painted
// with injected pointer events on virtual time, completed, left and opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ContentVO.h"
#include "model/vo/TransitionVO.h"
#include "platform/raster/Png.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/ColorPicker.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/view/Layer.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"
#include "utils/view/ui/Switch.h"

namespace pimora {
namespace {

using testing::BoardScreenTest;

/// Stage points inside region 1 (the right square) and region 2 (the left square) of the tiny
/// picture as laid out on a 720 x 1280 stage.
platform::Point regionCentre(BoardScreen& board, const std::string& name) {
  // The bounds are read at the moment of the call and the layer is used unchecked, so call this
  // after the picture has opened.
  const LayerPtr layer = board.layersManager()->layer(name);
  const platform::Rect bounds = layer->getBounds();
  return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
}

/// Pixels set in the layer's working surface, and those of them off its mask.
struct Coverage {
  long set = 0;
  long offMask = 0;
};
// Tests the alpha byte of each pixel: 0xFFCC3366 >> 24 is 0xFF and counts, 0x00CC3366 gives 0 and
// is skipped. The mask is read at the same x and y, so both surfaces have to share their origin
// and scale. A layer with no working surface yields zeros, while one with no mask has every set
// pixel counted as off the mask.
Coverage coverage(Layer& layer) {
  Coverage c;
  const platform::Surface* working = layer.bitmapData();
  const platform::Surface* mask = layer.maskBmd();
  if (working == nullptr) return c;
  for (int y = 0; y < working->height(); ++y) {
    for (int x = 0; x < working->width(); ++x) {
      if ((working->getPixel(x, y) >> 24) == 0) continue;
      ++c.set;
      if (mask == nullptr || (mask->getPixel(x, y) >> 24) == 0) ++c.offMask;
    }
  }
  return c;
}

// Expects one JSON object per line and skips blank lines. A missing file gives an empty list
// because the first getline fails, and a malformed line makes parse throw, which fails the test.
std::vector<nlohmann::json> analyticsLines(const std::filesystem::path& data) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(data / "analytics.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

// The empty default of value() lets an object without an "event" key pass as no match instead of
// throwing.
int countEvents(const std::vector<nlohmann::json>& lines, const std::string& event) {
  int n = 0;
  for (const auto& line : lines) n += line.value("event", "") == event ? 1 : 0;
  return n;
}

TEST_F(BoardScreenTest, OpensThePictureAfterTheSlideInAndAllowsPainting) {
  start();
  // 100 ms is enough to start the board but not to finish its slide-in, so the state in between
  // can be checked.
  run(100);
  auto b = board();
  ASSERT_NE(b, nullptr) << "the board is started straight away";
  EXPECT_FALSE(b->transitionInCompleted());
  EXPECT_EQ(b->layersManager()->layersNo(), 0u) << "nothing opens before the slide-in ends";

  ASSERT_TRUE(runUntilReady());
  EXPECT_DOUBLE_EQ(b->x(), 0);
  // The four are the two regions, shape1 and shape2, plus the "blink" and "preview" layers.
  EXPECT_EQ(b->layersManager()->layersNo(), 4u);
  EXPECT_EQ(b->colorPalette()->colorNo(), "1");
  EXPECT_EQ(b->layersManager()->activeLayer()->name(), "shape1");
  EXPECT_FALSE(b->viewfinder()->visible());
  EXPECT_FALSE(b->shareBtn()->visible());
  EXPECT_EQ(BlinksManager::pooledCount(), BlinksManager::BLINKS_NO);

  // Display order, bottom to top.
  std::vector<platform::DisplayObject*> order = {
      b->blinksCont().get(),     b->layersManager().get(),
      b->particleEmiter().get(), b->sprayEmiter().get(),
      b->blinkEmiter().get(),    b->fireworksEmiter().get(),
      b->viewfinder().get(),     b->backBtn().get(),
      b->colorPickerBtn().get(), b->autoFillBtn().get(),
      b->layersBtn().get(),      b->paintingModeTrigger().get(),
      b->colorPalette().get(),   b->specialButtonsCont().get(),
      b->toolsLayer().get()};
  // Compares neighbours in the list, which proves the whole relative order and still allows other
  // children to sit between them.
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_LT(b->getChildIndex(order[i - 1]), b->getChildIndex(order[i])) << "child " << i;
  }

  const auto lines = analyticsLines(context().paths().data);
  bool sawBoard = false;
  // The && keeps "params" from being read on lines of other events. That matters because line is
  // const, and operator[] on a const object does not add a missing key.
  for (const auto& line : lines) {
    sawBoard |= line["event"] == "screen_view" && line["params"]["screen_name"] == "BoardScreen";
  }
  EXPECT_TRUE(sawBoard);
}

TEST_F(BoardScreenTest, ControlsSitOnTheTopLineAndTheViewfinderFollowsTheMode) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const double top = 28;  // k = 1
  EXPECT_DOUBLE_EQ(b->backBtn()->x(), 40);
  const std::vector<platform::DisplayObject*> controls = {
      b->backBtn().get(), b->colorPickerBtn().get(), b->autoFillBtn().get(), b->layersBtn().get(),
      b->paintingModeTrigger().get()};
  for (platform::DisplayObject* control : controls) {
    EXPECT_DOUBLE_EQ(control->y(), top) << control->name();
  }
  // The four controls are laid out from the right edge of the 720-wide stage in steps of 90, so
  // their right edges fall at 680, 590, 500 and 410.
  EXPECT_NEAR(b->colorPickerBtn()->x() + b->colorPickerBtn()->width(), 720 - 40, 1e-9);
  EXPECT_NEAR(b->autoFillBtn()->x(), 720 - 130, 1e-9)
      << "the autofill button's place is its right edge";
  EXPECT_NEAR(b->layersBtn()->x() + b->layersBtn()->width(), 720 - 220, 1e-9);
  EXPECT_NEAR(b->paintingModeTrigger()->x() + b->paintingModeTrigger()->width(), 720 - 310, 1e-9);
  EXPECT_DOUBLE_EQ(b->speedUpBtn()->x(), 720 - 135);
  EXPECT_DOUBLE_EQ(b->speedUpBtn()->y(), 1280 - 350);
  EXPECT_DOUBLE_EQ(b->shareBtn()->x(), 80);
  EXPECT_DOUBLE_EQ(b->shareBtn()->y(), 56);

  // The first run starts in spray mode: the ring follows invisibly.
  EXPECT_EQ(b->boardModel().paintingMode(), PaintingModes::SPRAY);
  EXPECT_FALSE(b->paintingModeTrigger()->checked());
  EXPECT_DOUBLE_EQ(b->viewfinder()->alpha(), 0);
  // One click flips the trigger from spray to normal. The ring becomes opaque, and the mode is
  // written to local storage as the number 0, with no frame run in between.
  clickOn(*b->paintingModeTrigger());
  EXPECT_EQ(b->boardModel().paintingMode(), PaintingModes::NORMAL);
  EXPECT_DOUBLE_EQ(b->viewfinder()->alpha(), 1);
  EXPECT_EQ(LocalStorageManager::getInstance().getData("paitingMode"), 0);
}

TEST_F(BoardScreenTest, ModeAndSpeedUpSetTheCountsAndTheCarrierInterval) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  // Grains and puffs depend on the speed-up alone, 18 and 1.8 without it, 30 and 2.4 with it. The
  // carrier interval depends on both: normal mode keeps 40, while spray mode drops from 30 to 15.
  // Puffs are fractional, hence the double.
  struct Case {
    unsigned mode;
    bool speedUp;
    unsigned grains;
    double puffs;
    unsigned carrierEvery;
  };
  const Case cases[] = {
      {PaintingModes::NORMAL, false, 18, 1.8, 40},
      {PaintingModes::NORMAL, true, 30, 2.4, 40},
      {PaintingModes::SPRAY, false, 18, 1.8, 30},
      {PaintingModes::SPRAY, true, 30, 2.4, 15},
  };
  // One board serves all the cases, so each sets both the mode and the speed-up and leaves nothing
  // over from the case before. The emitters must follow the setters at once, as no time runs
  // before the checks.
  for (const Case& c : cases) {
    b->boardModel().setPaintingMode(c.mode);
    b->boardModel().setSpeedUp(c.speedUp);
    EXPECT_EQ(b->particleEmiter()->numberParticlesGeneratedByOnceClick(), c.grains);
    EXPECT_DOUBLE_EQ(b->sprayEmiter()->numberParticlesGeneratedByOnceClick(), c.puffs);
    EXPECT_EQ(b->blinkEmiter()->numberParticlesGeneratedByOnceClick(), c.carrierEvery)
        << "mode " << c.mode << " speed-up " << c.speedUp;
  }
}

/// A tap, then a 3-second stroke over region 1 in the given mode: nothing from the tap,
/// glitter only inside region 1's mask, and colour 1's progress up after the recount.
class BoardPaintingTest : public BoardScreenTest {
 protected:
  // The steps build on each other: the tap has to leave the region bare, so that whatever
  // coverage() finds later came from the stroke. Spray and normal mode share all the checks and
  // differ just in where the pointer goes.
  void paintRegionOne(unsigned mode) {
    start();
    ASSERT_TRUE(runUntilReady());
    auto b = board();
    b->boardModel().setPaintingMode(mode);
    LayerPtr region = b->layersManager()->layer("shape1");
    LayerPtr other = b->layersManager()->layer("shape2");
    const ColorVOPtr colour = b->boardModel().contentVO()->colorPalette()[0];

    // In normal mode the grains land on the ring 240 base units below the finger.
    platform::Point at = regionCentre(*b, "shape1");
    // Stage y grows downwards, so the press moves up by the offset and the ring comes back to the
    // centre. With a centre at y = 640 the finger goes to 400, and 400 + 240 is 640 again.
    if (mode == PaintingModes::NORMAL) at.y -= BoardScreen::VIEW_FINDER_OFFSET;
    // A tap shorter than 250 ms puts nothing on the board.
    stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y);
    run(200);
    stage().dispatchPointer(platform::PointerPhase::Up, at.x, at.y);
    // Gives anything the tap might have released time to land; checked straight away, the region
    // could be bare simply because grains were still in flight.
    run(500);
    EXPECT_EQ(coverage(*region).set, 0);
    EXPECT_FALSE(b->isMouseDown());

    // A 3-second stroke sweeping across the region's row, from well left of it.
    stroke(at.x - 200, at.y, at.x + 20, at.y, 3000);
    EXPECT_FALSE(b->isMouseDown());
    // This run and the one of 100 ms below bracket the recount: 150 ms is short of its 200 ms
    // wait, and 250 ms is past it.
    run(150);
    EXPECT_EQ(colour->progress, 0) << "the recount waits 200 ms after the release";
    run(100);
    const Coverage painted = coverage(*region);
    EXPECT_GT(painted.set, 0);
    EXPECT_EQ(painted.offMask, 0) << "glitter sticks only inside the region's mask";
    // The stroke began 200 pixels to the left of region 1's centre, on the side where region 2
    // lies, so it tests that an inactive region takes no glitter.
    EXPECT_EQ(coverage(*other).set, 0) << "the other region stays bare";
    EXPECT_GT(colour->progress, 0);
    EXPECT_GT(BlinksManager::inUseCount(), 0u) << "carriers that land on the region leave blinks";
    const double percent = region->getFilledPointsByPercent(false);
    // The cast drops the fraction, so 42.7 percent shows as 42 while it is under the colour's
    // autoFillPercentage. From that threshold on the value jumps to 100.
    EXPECT_EQ(colour->progress,
              percent >= colour->autoFillPercentage ? 100 : static_cast<int>(percent))
        << "the palette shows the whole percent, or 100 once the region is completed";
  }
};

TEST_F(BoardPaintingTest, SprayModePaintsOnlyTheActiveRegion) {
  paintRegionOne(PaintingModes::SPRAY);
}

TEST_F(BoardPaintingTest, NormalModePaintsOnlyTheActiveRegion) {
  paintRegionOne(PaintingModes::NORMAL);
}

TEST_F(BoardScreenTest, PressesOnControlsOrWithCtrlNeverStartAStroke) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  // These are the bounds of the speed-up button, which stands in here for the controls on the
  // board.
  const platform::Rect back = b->speedUpBtn()->getBounds();
  stage().dispatchPointer(platform::PointerPhase::Down, back.x + back.width / 2,
                          back.y + back.height / 2);
  // 400 ms is longer than the 250 ms hold that starts a stroke, so a press that counted would have
  // shown itself by now.
  run(400);
  EXPECT_FALSE(b->isMouseDown());
  stage().dispatchPointer(platform::PointerPhase::Up, back.x + 1, back.y + 1);

  const platform::Point at = regionCentre(*b, "shape1");
  // The last argument marks Ctrl as held.
  stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y, true);
  run(400);
  EXPECT_FALSE(b->isMouseDown()) << "a press with Ctrl held is for gestures";
  stage().dispatchPointer(platform::PointerPhase::Up, at.x, at.y);

  // The same point without Ctrl does start a stroke, which shows that the refusal above came from
  // the key and not from the position.
  stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y);
  run(400);
  EXPECT_TRUE(b->isMouseDown());
  run(100);
  EXPECT_TRUE(b->viewfinder()->visible());
  stage().dispatchPointer(platform::PointerPhase::Up, at.x, at.y);
  // The release must end the stroke and hide the ring during the dispatch itself, since no time
  // runs before these checks.
  EXPECT_FALSE(b->isMouseDown());
  EXPECT_FALSE(b->viewfinder()->visible());
}

TEST_F(BoardScreenTest, AutofillCompletesEachColourAndTheLastOneCelebrates) {
  start();
  // Starting from 1, the finished picture brings the count to 2. That is a multiple of 2 and not
  // of 3, so the event for every second picture is expected once and the one for every third not
  // at all.
  LocalStorageManager::getInstance().setData("showRateNo", 1);
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const ContentVOPtr content = b->boardModel().contentVO();
  ASSERT_EQ(content->colorPalette().size(), 2u);

  clickOn(*b->autoFillBtn());
  EXPECT_TRUE(content->colorPalette()[0]->filled);
  EXPECT_EQ(content->colorPalette()[0]->progress, 100);
  EXPECT_FALSE(b->boardModel().canPaint()) << "blocked until the move to the next colour";
  run(600);
  EXPECT_EQ(b->colorPalette()->colorNo(), "2") << "the palette moved on";
  EXPECT_TRUE(b->boardModel().canPaint());
  EXPECT_FALSE(b->shareBtn()->visible());
  EXPECT_EQ(LocalStorageManager::getInstance().getData("showRateNo"), 1);

  run(3000);  // the autofill button cools down
  clickOn(*b->autoFillBtn());
  EXPECT_TRUE(content->isFinished());
  EXPECT_TRUE(b->shareBtn()->visible());
  EXPECT_EQ(LocalStorageManager::getInstance().getData("showRateNo"), 2);
  EXPECT_FALSE(b->backBtn()->mouseEnabled()) << "back is disabled during the celebration";
  EXPECT_DOUBLE_EQ(b->backBtn()->alpha(), 0.5);
  EXPECT_EQ(b->blinksCont()->numChildren(), 40) << "stars around the picture";
  const auto lines = analyticsLines(context().paths().data);
  EXPECT_EQ(countEvents(lines, "every_2nd_coloring_book_finished"), 1);
  EXPECT_EQ(countEvents(lines, "every_3rd_coloring_book_finished"), 0);

  // 4500 ms after the last colour is filled the celebration is still running. The 9000 ms that
  // follow bring the total to 13500 ms, by when the back button must work again.
  run(1000 + 5 * 700);
  EXPECT_GT(b->fireworksEmiter()->activeParticlesAnim().size(), 0u) << "fireworks are flying";
  run(9000);
  EXPECT_TRUE(b->backBtn()->mouseEnabled());
  EXPECT_DOUBLE_EQ(b->blinksCont()->alpha(), 0.4);
  EXPECT_EQ(b->colorPalette()->colorNo(), "2") << "the last colour has no next one";
}

TEST_F(BoardScreenTest, LeavingSavesOnceAndASecondOpeningRestoresTheWork) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const platform::Point at = regionCentre(*b, "shape1");
  stroke(at.x - 30, at.y, at.x + 30, at.y, 1500);
  run(1000);
  const ContentVOPtr content = b->boardModel().contentVO();
  // Progress and the number of blinks in use are noted before leaving, because they are later
  // compared with the stored record and with the reopened board.
  const int progress = content->colorPalette()[0]->progress;
  ASSERT_GT(progress, 0);
  const std::size_t blinks = BlinksManager::inUseCount();

  // Taken before the first press, as the expected range of "lastOpen" is counted from it.
  const std::int64_t pressedAt = context().scheduler().wallClockMs();
  clickOn(*b->backBtn());
  clickOn(*b->backBtn());  // a second press while saving changes nothing
  b->back();
  EXPECT_TRUE(b->isSaving());
  ASSERT_NE(b->cover(), nullptr) << "the saving banner covers the board";
  run(3000);
  EXPECT_TRUE(b->contentSaved());
  auto screens = ScreensManager::getInstance().screensContainer();
  // A single child means that the board was taken out of the container and that leaving did not
  // add a second gallery beside the first.
  ASSERT_EQ(screens->numChildren(), 1);
  EXPECT_NE(std::dynamic_pointer_cast<HomeScreen>(screens->getChildAt(0)), nullptr);
  EXPECT_EQ(board(), nullptr) << "the board slid out and was disposed";

  const auto folder = context().paths().data / "Tiny";
  for (const char* file : {"shape1.png", "shape2.png", "blinks.txt", "iconStamp.png"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  const nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  ASSERT_TRUE(record.is_object());
  EXPECT_TRUE(record["lastOpen"].is_number());
  // Written 100 ms after the saving banner settled (0.5 s after the press).
  EXPECT_GE(record["lastOpen"].get<double>(), static_cast<double>(pressedAt + 600));
  // The upper bound allows 100 ms on top of the expected 600 ms, which absorbs the steps in which
  // virtual time moves on.
  EXPECT_LE(record["lastOpen"].get<double>(), static_cast<double>(pressedAt + 700));
  EXPECT_NE(std::find(record["tag"].begin(), record["tag"].end(), "last_open"),
            record["tag"].end());
  // Part of one colour has been painted, so the picture is tagged as opened but not as finished.
  EXPECT_EQ(std::find(record["tag"].begin(), record["tag"].end(), "finished"), record["tag"].end());
  EXPECT_EQ(record["colorPalette"][0]["progress"], progress);
  // The image is read before the picture opens again, so the comparison below is with what the
  // first board saved and not with anything the second one may write.
  const std::optional<platform::Surface> savedPng = platform::readPng(folder / "shape1.png");
  ASSERT_TRUE(savedPng);
  const platform::Surface& saved = *savedPng;

  // Open it again: same pixels, same blinks.
  HomePayloadVO payload;
  payload.contentClassName = "ContentTiny";
  auto home = ScreensManager::getInstance().activeActivity();
  auto intent = std::make_shared<Intent>(
      home.get(), "screens.boardScreen.BoardScreen",
      TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
      TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
  intent->addExtraData("payload", payload);
  ScreensManager::getInstance().startActivity(intent);
  ASSERT_TRUE(runUntilReady());
  auto again = board();
  ASSERT_NE(again, nullptr);
  // The variable b still owns the first board, so its address cannot have been reused and a
  // different pointer proves a new board. Its pixels must therefore come from the saved files.
  ASSERT_NE(again, b);
  const platform::Surface* restored = again->layersManager()->layer("shape1")->bitmapData();
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->width(), saved.width());
  ASSERT_EQ(restored->height(), saved.height());
  // Counting the differences gives one number on failure instead of a message per pixel. The sizes
  // are asserted first because both surfaces are read with the same coordinates.
  long differing = 0;
  for (int y = 0; y < saved.height(); ++y) {
    for (int x = 0; x < saved.width(); ++x)
      differing += restored->getPixel(x, y) != saved.getPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // The count covers the shared pool. Blinks that the first board had failed to give back would be
  // added to the restored ones, so 5 would become 10.
  EXPECT_EQ(BlinksManager::inUseCount(), blinks);
  EXPECT_EQ(again->colorPalette()->selectedColorVO()->progress, progress);
}

TEST_F(BoardScreenTest, LeavingBeforeThePictureOpensGoesBackWithoutSaving) {
  // The catalogue names a picture whose art file is missing: its layers never exist.
  makePackage();
  // The art has to go before start(), while the catalogue entry stays, so that the board opens but
  // finds nothing to load.
  std::filesystem::remove(package_.path() / "assets" / "art" / "pictures" / "Tiny.svg");
  start();
  run(3000);
  auto b = board();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->transitionInCompleted());
  EXPECT_EQ(b->layersManager()->layersNo(), 0u);
  b->back();
  run(2000);
  EXPECT_EQ(board(), nullptr) << "back at the gallery";
  EXPECT_FALSE(std::filesystem::exists(context().paths().data / "Tiny"));
  EXPECT_TRUE(LocalStorageManager::getInstance().getData("ContentTiny").is_null())
      << "no record is written for a picture that never opened";
}

TEST_F(BoardScreenTest, TheExitNotificationSavesTheOpenPictureAtOnce) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const platform::Point at = regionCentre(*b, "shape1");
  stroke(at.x - 30, at.y, at.x + 30, at.y, 1000);
  run(500);
  // The checks follow the dispatch with no run() between them, so images, blinks and record must
  // all be written before the notification returns.
  context().onExiting().dispatch();
  EXPECT_TRUE(b->contentSaved());
  const auto folder = context().paths().data / "Tiny";
  EXPECT_TRUE(std::filesystem::exists(folder / "shape1.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "iconStamp.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "blinks.txt"));
  const nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  ASSERT_TRUE(record.is_object());
  EXPECT_GT(record["colorPalette"][0]["progress"].get<int>(), 0);
  EXPECT_EQ(b->cover(), nullptr) << "no banner on exit";
}

TEST_F(BoardScreenTest, TheExitNotificationWhileLoadingWritesNothing) {
  start();
  run(1200);  // slid in; the picture is still loading
  auto b = board();
  ASSERT_NE(b, nullptr);
  // Guards the timing: were the picture loaded within 1200 ms, the rest of the test would no
  // longer be about leaving during the load, so it stops here.
  ASSERT_FALSE(b->contentLoaded());
  context().onExiting().dispatch();
  EXPECT_FALSE(b->contentSaved());
  EXPECT_FALSE(std::filesystem::exists(context().paths().data / "Tiny" / "shape1.png"));
}

TEST_F(BoardScreenTest, TheFirstVisitShowsTheTutorialUntilLeaving) {
  // With false the tutorial appears, which the other tests avoid by keeping the default.
  start(false);
  run(1000);
  // Polls for up to 6 seconds in steps of 100 ms. The board is tested first because board() can be
  // null while the application is still starting.
  for (int i = 0; i < 60 && !(board() && board()->tutorialLayer()); ++i) run(100);
  auto b = board();
  ASSERT_NE(b->tutorialLayer(), nullptr);
  run(2000);
  EXPECT_NE(b->cover(), nullptr) << "the tips cover the board";
  // The last child index is the top of the display order, so the tutorial lies above all the
  // controls.
  EXPECT_EQ(b->getChildIndex(b->tutorialLayer().get()), b->numChildren() - 1);
  EXPECT_NE(b->specialButtonsCont()->getChildByName("speedUp"), nullptr);
  EXPECT_FALSE(TutorialManager::isTutorialCompleted());
  const unsigned mode = b->boardModel().paintingMode();
  clickOn(*b->paintingModeTrigger());
  EXPECT_EQ(b->boardModel().paintingMode(), mode) << "the cover takes every touch";

  b->back();
  // Back ends the tutorial during the call itself: it is marked as completed and the "speedUp"
  // child is gone before any frame runs.
  EXPECT_TRUE(TutorialManager::isTutorialCompleted());
  EXPECT_EQ(b->specialButtonsCont()->getChildByName("speedUp"), nullptr);
}

TEST_F(BoardScreenTest, TheUnderstandButtonEndsTheTutorial) {
  start(false);
  for (int i = 0; i < 60 && !(board() && board()->tutorialLayer()); ++i) run(100);
  auto b = board();
  ASSERT_NE(b->tutorialLayer(), nullptr);
  run(1500);  // the tips have appeared
  platform::DisplayObjectPtr button;
  // Walks the display tree with an explicit stack of containers and looks the button up by name.
  // The raw pointers are owned by the tree, which therefore must not change during the walk; time
  // stands still here, and the click comes after it.
  std::vector<const platform::Container*> todo = {b->tutorialLayer().get()};
  while (!todo.empty() && !button) {
    const platform::Container* c = todo.back();
    todo.pop_back();
    for (const auto& child : c->children()) {
      if (child->name() == "understandBtn") button = child;
      if (const platform::Container* inner = child->asContainer()) todo.push_back(inner);
    }
  }
  ASSERT_NE(button, nullptr);
  clickOn(*button);
  EXPECT_TRUE(TutorialManager::isTutorialCompleted());
  EXPECT_EQ(b->cover(), nullptr) << "the board can be used again";
  EXPECT_EQ(b->specialButtonsCont()->getChildByName("speedUp"), nullptr);
  EXPECT_EQ(b->tutorialLayer()->numChildren(), 0);
}

TEST_F(BoardScreenTest, AnUnknownPictureOnTheCommandLineStaysInTheGalleryAndFailsTheRun) {
  start(true, "NoSuchPicture");
  run(3000);
  EXPECT_EQ(board(), nullptr);
  // The application goes on running in the gallery, so the failure is reported through the exit
  // status instead of by ending the run.
  EXPECT_EQ(context().exitStatus(), 1);
  const auto& screens = ScreensManager::getInstance().screensContainer();
  ASSERT_EQ(screens->numChildren(), 1);
  EXPECT_NE(std::dynamic_pointer_cast<HomeScreen>(screens->getChildAt(0)), nullptr);
}

TEST_F(BoardScreenTest, ThePictureCanBeNamedByItsNameOrItsClassName) {
  start(true, "Tiny");
  ASSERT_TRUE(runUntilReady());
  EXPECT_EQ(board()->boardModel().contentVO()->className, "ContentTiny");
  // The intents name the board by this string, so the factory has to know it and return a board
  // for it.
  EXPECT_NE(std::dynamic_pointer_cast<BoardScreen>(
                References::createInstance("screens.boardScreen.BoardScreen")),
            nullptr);
}

TEST_F(BoardScreenTest, TheLayersSwitchHidesTheOtherRegionsWhileTheFingerIsDown) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  ASSERT_FALSE(b->layersBtn()->checked());
  // The switch starts off, so one click turns it on, and the choice is stored for later runs.
  clickOn(*b->layersBtn());
  EXPECT_EQ(LocalStorageManager::getInstance().getData("layersSwitchChecked"), true);
  const platform::Point at = regionCentre(*b, "shape1");
  LayerPtr other = b->layersManager()->layer("shape2");
  stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y);
  run(400);
  ASSERT_TRUE(b->isMouseDown());
  EXPECT_FALSE(other->visible());
  // The blink layer is hidden along with the other region, while the preview stays in sight. The
  // release must bring both hidden layers back at once, with no frame run in between.
  EXPECT_FALSE(b->layersManager()->layer("blink")->visible());
  EXPECT_TRUE(b->layersManager()->layer("preview")->visible());
  stage().dispatchPointer(platform::PointerPhase::Up, at.x, at.y);
  EXPECT_TRUE(other->visible());
  EXPECT_TRUE(b->layersManager()->layer("blink")->visible());
}

TEST_F(BoardScreenTest, AGestureDuringAStrokeStopsTheGlitterUntilThePointerMoves) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  // Normal mode is needed because the ring is transparent in spray mode. It also puts the glitter
  // 240 below the finger, hence the presses at at.y - 240.
  b->boardModel().setPaintingMode(PaintingModes::NORMAL);
  const platform::Point at = regionCentre(*b, "shape1");
  stage().dispatchPointer(platform::PointerPhase::Down, at.x, at.y - 240);
  run(500);
  ASSERT_TRUE(b->viewfinder()->visible());
  platform::GestureEvent pan;
  pan.kind = platform::GestureKind::Pan;
  pan.stageX = at.x;
  pan.stageY = at.y - 240;
  stage().dispatchGesture(pan);
  run(100);
  EXPECT_FALSE(b->viewfinder()->visible()) << "the ring goes while a gesture runs";
  // Grains released before the gesture are still active for a while. Two seconds let them land, so
  // the zero below means that no new ones were made.
  run(2000);
  EXPECT_EQ(b->particleEmiter()->activeParticlesAnim().size(), 0u)
      << "the grains in flight landed and no new ones came";
  EXPECT_TRUE(b->isMouseDown()) << "the stroke itself goes on";
  // Five pixels are enough: any glitter after this comes from the move, since the pointer has been
  // down the whole time.
  stage().dispatchPointer(platform::PointerPhase::Move, at.x + 5, at.y - 240);
  run(50);
  EXPECT_GT(b->particleEmiter()->activeParticlesAnim().size(), 0u) << "glitter again after a move";
  EXPECT_FALSE(b->viewfinder()->visible()) << "the ring comes back only with the next stroke";
  stage().dispatchPointer(platform::PointerPhase::Up, at.x + 5, at.y - 240);
}

TEST_F(BoardScreenTest, ThePickerButtonOpensOnePickerWhoseColoursGoToTheGlitter) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  EXPECT_EQ(b->colorPicker(), nullptr) << "made on first use";
  clickOn(*b->colorPickerBtn());
  ASSERT_NE(b->colorPicker(), nullptr);
  auto picker = b->colorPicker();
  EXPECT_EQ(picker->parent(), b->toolsLayer().get());
  EXPECT_EQ(picker->colorVO(), b->colorPalette()->selectedColorVO());
  // Lets the picker finish opening before its button is tapped for the second time.
  run(1000);
  clickOn(*b->colorPickerBtn());
  EXPECT_EQ(b->colorPicker(), picker) << "later taps show the same picker";

  // Three made-up colours that differ from each other, so that finding them in the palette, the
  // colour and the grains shows that setColors() reached all three.
  const ColorList picked = {0x112233, 0x223344, 0x334455};
  picker->setColors(picked);
  EXPECT_EQ(b->colorPalette()->colorPalette(), picked);
  EXPECT_EQ(b->colorPalette()->selectedColorVO()->colors, picked);
  // Goes through the emitter's particlesAnim() list and not just the active grains, as nothing has
  // been painted in this test. The colour is optional and must be set before it is dereferenced.
  for (const auto& grain : b->particleEmiter()->particlesAnim()) {
    ASSERT_TRUE(grain->color());
    EXPECT_NE(std::find(picked.begin(), picked.end(), *grain->color()), picked.end());
  }
}

/// A device with a display cutout whose safe inset at the top is `inset` pixels.
class CutoutDevice : public platform::DeviceApplication {
 public:
  explicit CutoutDevice(double inset) : inset_(inset) {}
  // The overrides with empty bodies do nothing, which leaves the inset as the one value a test can
  // choose. Being available and reporting "android" make the device answer like a real one.
  bool available() const override { return true; }
  void initialize() override {}
  void setSystemUiVisibility(int) override {}
  void setDisplayMode(bool, platform::CutoutMode) override {}
  double cutoutTopInset() const override { return inset_; }
  std::string osType() const override { return "android"; }
  void dispose() override {}

 private:
  double inset_;
};

TEST_F(BoardScreenTest, BelowADisplayCutoutTheTopLineFollowsItsInset) {
  start();
  // The services take ownership of the device. It has to be in place before runUntilReady() lets
  // time pass, since the board reads the inset when it lays out the top line.
  context().services().setDeviceApplication(std::make_unique<CutoutDevice>(60));
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  // The inset of 60 plus 5 gives 65 on this stage, where a base unit is one pixel; without a
  // cutout the same line sits at 28.
  EXPECT_DOUBLE_EQ(b->backBtn()->y(), 65) << "the inset plus 5 base units";
  EXPECT_DOUBLE_EQ(b->paintingModeTrigger()->y(), 65);
  EXPECT_DOUBLE_EQ(b->autoFillBtn()->y(), 65);
}

TEST_F(BoardScreenTest, ChoosingAColourWhoseRegionIsAlreadyFullCompletesItAtOnce) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  // Set before the colour is chosen, because completing a colour otherwise moves the palette on to
  // another one.
  LocalStorageManager::getInstance().setData("autoswitch_pallete_color", false);
  LayerPtr region = b->layersManager()->layer("shape2");
  // Fills the surface directly with opaque pixels, bypassing strokes and their recount. The region
  // is then full while its colour still counts as unfilled, and choosing the colour has to notice
  // that.
  platform::Surface* working = region->bitmapData();
  ASSERT_NE(working, nullptr);
  working->fillRect(platform::Rect{0, 0, static_cast<double>(working->width()),
                                   static_cast<double>(working->height())},
                    0xFFCC3366);
  const ColorVOPtr colour = b->boardModel().contentVO()->colorPalette()[1];
  ASSERT_FALSE(colour->filled);
  run(1500);  // the palette slides in
  // The list of buttons starts at 0 and the colour numbers at 1, so button 1 selects colour "2".
  clickOn(*b->colorPalette()->buttons()[1]);
  EXPECT_EQ(b->colorPalette()->colorNo(), "2");
  EXPECT_TRUE(colour->filled);
  EXPECT_EQ(colour->progress, 100);
  EXPECT_FALSE(b->shareBtn()->visible()) << "colour 1 is still open: no celebration of the picture";
  // The autofill test sees the palette move on within the same 600 ms, so a switch that was going
  // to happen would have happened by now.
  run(600);
  EXPECT_EQ(b->colorPalette()->colorNo(), "2") << "with the automatic switch off it stays";
  EXPECT_TRUE(b->boardModel().canPaint());
}

}  // namespace
}  // namespace pimora
