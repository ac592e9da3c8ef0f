// What the board does with presses, wheel turns and keys: a held press paints after a zoom,
// glitter in flight takes no press, covers keep every touch, a tapped colour wins over the
// pending move-on, an early speed-up keeps running, Escape goes back one step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/ColorPicker.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/boardScreen/emiters/particles/ParticleAnimAbstract.h"
#include "screens/boardScreen/emiters/particles/ParticleBlink.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/view/BackKey.h"
#include "utils/view/Layer.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"

namespace pimora {
namespace {

using platform::PointerPhase;

// The helpers look up the board or gallery again on each call, since screens are replaced while a
// test runs. Time passes only where a test calls run() or a helper that does so, which lets a test
// check a state at a chosen moment.
class BoardInputTest : public testing::BoardScreenTest {
 protected:
  // BackKey keeps static state, including a query that one test binds to its own local variable,
  // so it must not outlive the test.
  ~BoardInputTest() override { BackKey::resetForTests(); }

  // Uses the layer's present bounds: a point taken before a zoom or pan may no longer be the
  // centre afterwards. The named layer has to exist.
  platform::Point regionCentre(const std::string& name) {
    const platform::Rect bounds = board()->layersManager()->layer(name)->getBounds();
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
  // Counts pixels whose alpha byte is not 0. A layer without a bitmap counts as 0, because the
  // loop condition tests the pointer first.
  long setPixels(const std::string& layerName) {
    const platform::Surface* working = board()->layersManager()->layer(layerName)->bitmapData();
    long n = 0;
    for (int y = 0; working && y < working->height(); ++y)
      for (int x = 0; x < working->width(); ++x) n += (working->getPixel(x, y) >> 24) != 0;
    return n;
  }
  /// The board's children that are glitter particles on screen.
  std::vector<ParticleAnimAbstract*> particlesInFlight() {
    // The raw pointers are good only while the board keeps these children, so use the list before
    // time moves on.
    std::vector<ParticleAnimAbstract*> out;
    for (const auto& child : board()->children()) {
      auto* particle = dynamic_cast<ParticleAnimAbstract*>(child.get());
      if (particle && particle->visible()) out.push_back(particle);
    }
    return out;
  }
  void escape() { context().onKey().dispatch("escape"); }
  /// Opens the tiny picture again from the gallery on screen.
  void reopen() {
    // Call it only with a screen active, as that screen is the intent's source. The payload tells
    // the new board which picture to open.
    HomePayloadVO payload;
    payload.contentClassName = "ContentTiny";
    auto home = ScreensManager::getInstance().activeActivity();
    auto intent = std::make_shared<Intent>(
        home.get(), "screens.boardScreen.BoardScreen",
        TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
        TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
    intent->addExtraData("payload", payload);
    ScreensManager::getInstance().startActivity(intent);
  }
  bool galleryBack() {
    const auto& screens = ScreensManager::getInstance().screensContainer();
    // A single child means the board has been removed and the slide is over; during a transition
    // both screens may still be in the container.
    return screens->numChildren() == 1 &&
           std::dynamic_pointer_cast<HomeScreen>(screens->getChildAt(0)) != nullptr;
  }
};

TEST_F(BoardInputTest, APressHeldStillAfterAWheelZoomPaints) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const platform::Point at = regionCentre("shape1");
  // A wheel notch over the picture zooms it about the pointer.
  stage().dispatchWheel(1, at.x, at.y);
  // One notch multiplies the scale by 1.1, starting from 1.
  EXPECT_NEAR(b->layersManager()->scale, 1.1, 1e-9);
  // Lets the zoom come fully to rest, so that the press below is judged on its own.
  run(1000);
  stage().dispatchPointer(PointerPhase::Down, at.x, at.y);
  run(400);
  EXPECT_TRUE(b->isMouseDown()) << "the zoom before the press still counted as running";
  // The pointer never moves, so whatever is painted comes from holding it still.
  run(1000);
  stage().dispatchPointer(PointerPhase::Up, at.x, at.y);
  run(400);
  EXPECT_GT(setPixels("shape1"), 0);
}

TEST_F(BoardInputTest, GlitterInFlightTakesNoPress) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const platform::Point at = regionCentre("shape1");
  // Each emitter releases its particles at the point, as a stroke or a burst does.
  auto release = [at](auto emitter) {
    // The outer lambda is generic because the three emitters have different types. The closure it
    // returns keeps its own copies of the emitter handle and the point, so it fits the common
    // std::function below.
    return [emitter, at] {
      emitter->setPosition(at.x, at.y);
      emitter->addParticlesOnBoard();
    };
  };
  const std::pair<const char*, std::function<void()>> emitters[] = {
      {"falling grains", release(b->particleEmiter())},
      {"spray puffs", release(b->sprayEmiter())},
      {"fireworks", release(b->fireworksEmiter())},
  };
  for (const auto& [what, releaseAt] : emitters) {
    // The particles are listed and hit-tested with no run() in between, so they are still where
    // they were released.
    releaseAt();
    const std::vector<ParticleAnimAbstract*> flying = particlesInFlight();
    ASSERT_FALSE(flying.empty()) << what;
    for (ParticleAnimAbstract* particle : flying) {
      const platform::Rect r = particle->getBounds();
      platform::DisplayObject* hit = stage().hitTarget({r.x + r.width / 2, r.y + r.height / 2});
      // Climbs from the hit object to the root, because the press could land on something inside a
      // particle and not on the particle itself.
      for (platform::DisplayObject* n = hit; n != nullptr; n = n->parent()) {
        ASSERT_NE(n, particle) << what << " took the press";
      }
    }
    // A quick press right on one of them starts a stroke on the picture.
    const platform::Rect first = flying.front()->getBounds();
    const platform::Point p{first.x + first.width / 2, first.y + first.height / 2};
    stage().dispatchPointer(PointerPhase::Down, p.x, p.y);
    run(300);
    EXPECT_TRUE(b->isMouseDown()) << what;
    stage().dispatchPointer(PointerPhase::Up, p.x, p.y);
    // The wait also keeps this round's particles out of the next round's list.
    run(3500);  // everything lands or dies
  }
}

TEST_F(BoardInputTest, UnderTheTutorialCoverNothingBeneathReacts) {
  start(/*tutorialDone=*/false);
  // Polls for at most 80 x 100 = 8000 ms. board() is tested first because there may be no board
  // yet in the early rounds.
  for (int i = 0; i < 80 && !(board() && board()->tutorialLayer() && board()->cover()); ++i) {
    run(100);
  }
  auto b = board();
  ASSERT_NE(b->cover(), nullptr) << "the tutorial's cover shows";
  int stageDowns = 0, stageWheels = 0;
  platform::Connections heard;
  heard += stage().onPointerDown().add([&](platform::PointerEvent&) { ++stageDowns; });
  heard += stage().onWheel().add([&](platform::GestureEvent&) { ++stageWheels; });
  // A picture zoomed in before would pan under a drag: not while the cover shows.
  LayersManager& layers = *b->layersManager();
  // The display scale and the manager's own scale field are both set, so the picture counts as
  // zoomed in and would have room to pan.
  layers.setScale(2);
  layers.scale = 2;
  // Read after the scaling, so that any difference later can only come from the gestures.
  const double x = layers.x(), y = layers.y();
  platform::GestureEvent pan;
  pan.kind = platform::GestureKind::Pan;
  pan.stageX = 360;
  pan.stageY = 640;
  pan.dx = -40;
  pan.dy = -30;
  stage().dispatchGesture(pan);
  // The press and the wheel turn are made near the bottom of the stage, where the palette would
  // otherwise react to them.
  stage().dispatchPointer(PointerPhase::Down, 360, 1200);
  stage().dispatchPointer(PointerPhase::Up, 360, 1200);
  stage().dispatchWheel(-1, 360, 1200);
  EXPECT_DOUBLE_EQ(layers.x(), x);
  EXPECT_DOUBLE_EQ(layers.y(), y);
  EXPECT_EQ(stageDowns, 0) << "the stage's own listeners (the palette's scroller) heard a press";
  EXPECT_EQ(stageWheels, 0);
  EXPECT_DOUBLE_EQ(layers.scale, 2) << "a wheel turn under the cover zoomed the picture";
}

TEST_F(BoardInputTest, AColourTappedWhileTheMoveOnWaitsWins) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  run(1500);  // the palette has slid in
  // Looks the button up by its name, which is the colour number that colorNo() reports, and gives
  // an empty pointer if there is none.
  auto button = [&](const char* name) {
    for (const auto& candidate : b->colorPalette()->buttons())
      if (candidate->name() == name) return candidate;
    return ColorPaletteButtonPtr();
  };
  clickOn(*button("2"));
  run(1200);
  ASSERT_EQ(b->colorPalette()->colorNo(), "2");
  clickOn(*b->autoFillBtn());  // completes colour 2; the move-on comes 500 ms later
  ASSERT_TRUE(b->colorPalette()->filled());
  // Still inside the 500 ms wait, so the move-on is pending when colour 1 is tapped.
  run(200);
  clickOn(*button("1"));
  EXPECT_EQ(b->colorPalette()->colorNo(), "1");
  // 200 + 600 = 800 ms after the fill, well past the moment the move-on was due.
  run(600);
  EXPECT_EQ(b->colorPalette()->colorNo(), "1") << "the pending move-on overrode the tap";
  EXPECT_TRUE(b->boardModel().canPaint());
}

TEST_F(BoardInputTest, ASpeedUpTappedBeforeTheBoardIsSetUpKeepsRunning) {
  start();
  // The moment between the loading cover going and the board's set-up a second later.
  for (int i = 0; i < 200; ++i) {
    // Steps one frame at a time, for at most 200 / 60 or about 3.3 seconds, to stop inside the
    // short gap. runUntilReady() would run past it.
    auto b = board();
    if (b && b->contentLoaded() && !b->cover()) break;
    run(1000.0 / 60);
  }
  auto b = board();
  ASSERT_TRUE(b && b->contentLoaded() && !b->cover());
  // The stage is 1280 high, so a palette with a larger y is still below its bottom edge.
  ASSERT_GT(b->colorPalette()->y(), 1280) << "still before the set-up (the palette is out)";
  clickOn(*b->speedUpBtn());
  ASSERT_TRUE(b->speedUpBtn()->running());
  // Crosses the set-up, due a second after the cover goes, while the speed-up is still running.
  run(1200);
  ASSERT_LT(b->colorPalette()->y(), 1280) << "the set-up has run";
  EXPECT_TRUE(b->boardModel().speedUp()) << "the set-up cancelled the running speed-up";
  EXPECT_EQ(b->particleEmiter()->numberParticlesGeneratedByOnceClick(), 30u);
  // By now 1200 + 31000 = 32200 ms have passed since the tap, and the speed-up has to have ended
  // by itself.
  run(31000);
  EXPECT_FALSE(b->speedUpBtn()->running());
  EXPECT_FALSE(b->boardModel().speedUp());
}

TEST_F(BoardInputTest, SavedBlinksKeepTheirScreenPositionsAcrossOpenings) {
  start();
  ASSERT_TRUE(runUntilReady());
  const platform::Point at = regionCentre("shape1");
  stroke(at.x - 30, at.y, at.x + 30, at.y, 3000);  // long enough for blinks to land
  run(1000);
  board()->back();
  run(3000);
  ASSERT_TRUE(galleryBack());
  // Blinks are filed under the picture's name, "Tiny", not under its class name "ContentTiny".
  const auto first = FilesManager::loadBlinks("Tiny");
  ASSERT_TRUE(first && !first->empty());
  // Compares positions whatever their order in the file. A multiset still counts two blinks at the
  // same spot as two.
  auto positions = [](const std::vector<BlinkVO>& blinks) {
    std::multiset<std::pair<int, int>> out;
    for (const BlinkVO& blink : blinks) out.insert({blink.x, blink.y});
    return out;
  };
  // The picture sits away from the screen's corner, so screen and layer positions differ.
  const BlinkVO& one = first->front();
  ASSERT_TRUE(one.localX && one.localY);
  // If both positions were equal, mixing them up would go unnoticed and the final comparison would
  // prove nothing.
  ASSERT_NE(std::make_pair(one.x, one.y), std::make_pair(*one.localX, *one.localY));

  reopen();
  ASSERT_TRUE(runUntilReady());
  // Nothing is painted on this visit, so the second file comes purely from loading the blinks and
  // saving them again.
  board()->back();
  run(3000);
  ASSERT_TRUE(galleryBack());
  const auto second = FilesManager::loadBlinks("Tiny");
  ASSERT_TRUE(second);
  EXPECT_EQ(positions(*second), positions(*first)) << "screen positions became layer positions";
}

TEST_F(BoardInputTest, TheCelebrationsDotsAndStarsFollowTheScreenScale) {
  // A stage twice the design width: k = 2.
  makeContext(1440, 2560, makePackage());
  context_ = true;
  app_ = std::make_shared<Pimora>(std::string("ContentTiny"));
  stage().addChild(app_);
  // Stored before any time runs, so the board opens without the tutorial's cover in the way.
  LocalStorageManager::getInstance().setData("isTutorialCompleted", true);
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  clickOn(*b->autoFillBtn());
  run(3600);  // the move-on, then the autofill's cool-down
  // Each autofill completes one colour. The second finishes the picture and sets off the
  // celebration, whose pieces are counted before time moves on.
  clickOn(*b->autoFillBtn());
  ASSERT_TRUE(b->boardModel().contentVO()->isFinished());
  int dots = 0, stars = 0;
  for (const auto& child : b->blinksCont()->children()) {
    auto* decoration = dynamic_cast<ParticleAnimAbstract*>(child.get());
    ASSERT_NE(decoration, nullptr);
    // Stars are told from dots by type alone: whatever is not a ParticleBlink counts as a dot.
    // With k = 2 a star is at least 22.5 x 2 = 45 wide and a dot exactly 3 x 2 = 6.
    if (dynamic_cast<ParticleBlink*>(decoration) != nullptr) {
      ++stars;
      EXPECT_GE(decoration->bitmapData().width(), 45) << "a star is 22.5 x k and more";
    } else {
      ++dots;
      EXPECT_EQ(decoration->bitmapData().width(), 6) << "a dot is 3 x k pixels a side";
    }
  }
  // The total is fixed at 40, but the split between dots and stars is not, so beyond the total the
  // test asks only for at least one dot.
  EXPECT_EQ(dots + stars, 40);
  EXPECT_GT(dots, 0);
}

TEST_F(BoardInputTest, EscapeClosesThePickerThenLeavesSavingAsBackDoes) {
  start();
  run(300);
  escape();  // sliding in: nothing to go back from
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  EXPECT_FALSE(b->isSaving());
  clickOn(*b->colorPickerBtn());
  ASSERT_TRUE(b->colorPicker() && b->colorPicker()->isShown());
  escape();
  // Checked with no run() in between: the picker counts as closed at once, even if it still has to
  // move away.
  EXPECT_FALSE(b->colorPicker()->isShown()) << "the first Escape closes the picker";
  EXPECT_FALSE(b->isSaving());
  run(600);
  // A modal dialog open over the board has the key to itself.
  bool dialogOpen = true;
  // The query is asked again at each Escape, so changing the local variable changes its answer. It
  // holds a reference to that variable, which is why the fixture resets BackKey afterwards.
  BackKey::setModalDialogOpenQuery([&] { return dialogOpen; });
  escape();
  EXPECT_FALSE(b->isSaving());
  dialogOpen = false;
  escape();
  EXPECT_TRUE(b->isSaving()) << "the second Escape leaves the board";
  escape();  // while saving: nothing more
  // Gives the saving and the slide back to the gallery time to finish.
  run(3000);
  EXPECT_TRUE(b->contentSaved());
  EXPECT_TRUE(galleryBack());
  // In the gallery Escape does nothing.
  escape();
  run(1000);
  EXPECT_TRUE(galleryBack());
}

TEST_F(BoardInputTest, EscapeOnTheTutorialPutsItsTipsAway) {
  start(/*tutorialDone=*/false);
  for (int i = 0; i < 80 && !(board() && board()->tutorialLayer() && board()->cover()); ++i) {
    run(100);
  }
  auto b = board();
  ASSERT_NE(b->cover(), nullptr);
  escape();
  // The cover goes within the key press itself, and the tutorial is recorded as completed in the
  // same step.
  EXPECT_EQ(b->cover(), nullptr);
  EXPECT_TRUE(TutorialManager::isTutorialCompleted());
  EXPECT_FALSE(b->isSaving()) << "one step back: the tips, not the board";
}

TEST_F(BoardInputTest, TheWheelOverThePaletteDoesNotZoomThePicture) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  run(1500);
  // Measured after the wait, because until the palette has slid in its middle lies somewhere else
  // and the wheel would turn over another part of the board.
  const platform::Rect palette = b->colorPalette()->getBounds();
  stage().dispatchWheel(-1, 360, palette.y + palette.height / 2);
  EXPECT_DOUBLE_EQ(b->layersManager()->scale, 1) << "over the palette the wheel is the palette's";
}

}  // namespace
}  // namespace pimora
