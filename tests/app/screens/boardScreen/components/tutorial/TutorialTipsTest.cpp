/*
 * Drives two tutorial bubbles through their visible life: their texts, a click on the button, the
 * delayed entrance, removal from the stage and a rendered frame. The fixture loads test assets and
 * language data before a test starts, so art and copy can be looked up by name. A tip is put on
 * the stage first and then told to appear, because its entrance is animated only while it is
 * there. Time is virtual: nothing moves until the scheduler runs, which lets the tests look at
 * chosen moments of an animation.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/support/AppTestSupport.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "platform/text/TextField.h"
#include "screens/boardScreen/components/tutorial/PaintingModeTip.h"
#include "screens/boardScreen/components/tutorial/SpeedUpTip.h"
#include "screens/boardScreen/components/tutorial/TutorialArt.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

class TutorialTipsTest : public testing::AppTest {
 protected:
  void SetUp() override {
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    LanguageManager::loadData(context());
    // A step of zero length lets work queued by loadData run without moving the virtual clock. The
    // text comparisons rely on the copy being there, so set-up stops if it is not ready.
    scheduler().step(0);
    ASSERT_TRUE(LanguageManager::ready());
  }
  std::string textOf(const platform::DisplayObjectPtr& root, const char* name) {
    // A missing child and a child that is not a text field both give a null pointer here, so the
    // marker string shows up in the failed comparison instead of a crash.
    auto field = std::dynamic_pointer_cast<platform::TextField>(TutorialArt::find(root, name));
    return field ? field->text() : std::string("<missing ") + name + ">";
  }
};

TEST_F(TutorialTipsTest, ThePaintingModeTipShowsItsTextsAndItsButtonWorks) {
  int understood = 0;
  auto tip = std::make_shared<PaintingModeTip>([&] { ++understood; });
  tip->setPosition(360, 200);
  stage().addChild(tip);
  ASSERT_NE(tip->art(), nullptr);
  EXPECT_EQ(textOf(tip->art(), "copy1Tfd"),
            LanguageManager::getCopy("choose_how_you_want_to_paint"));
  EXPECT_EQ(textOf(tip->art(), "copy2Tfd"), LanguageManager::getCopy("sprinkling_from_above"));
  EXPECT_EQ(textOf(tip->art(), "copy3Tfd"), LanguageManager::getCopy("brush_under_your_finger"));
  EXPECT_EQ(textOf(tip->art(), "understandBtnCopyTfd"), LanguageManager::getCopy("understand"));
  // The origin is the arrow's point at the top centre.
  const platform::Rect bounds = tip->getBounds();
  EXPECT_NEAR(bounds.x + bounds.width / 2, 360, 2);
  EXPECT_NEAR(bounds.y, 200, 4);

  // A click on the button's label reaches the button.
  auto label = TutorialArt::find(tip->art(), "understandBtnCopyTfd");
  ASSERT_NE(label, nullptr);
  const platform::Rect b = label->getBounds();
  const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  // A press and a release at the same point count as one click, so the callback runs once.
  stage().dispatchPointer(platform::PointerPhase::Down, cx, cy);
  stage().dispatchPointer(platform::PointerPhase::Up, cx, cy);
  EXPECT_EQ(understood, 1);
  // A click on the bubble's text does nothing.
  stage().dispatchPointer(platform::PointerPhase::Click, 360, bounds.y + 80);
  EXPECT_EQ(understood, 1);
}

TEST_F(TutorialTipsTest, ThePaintingModeTipRisesAfterHalfASecond) {
  auto tip = std::make_shared<PaintingModeTip>(nullptr);
  stage().addChild(tip);
  tip->appear(360, 300, 50);
  EXPECT_DOUBLE_EQ(tip->x(), 360);
  // The entrance starts 50 below the target with zero alpha: 300 + 50 = 350.
  EXPECT_DOUBLE_EQ(tip->y(), 350);
  EXPECT_DOUBLE_EQ(tip->alpha(), 0);
  scheduler().runFor(500);
  EXPECT_NEAR(tip->y(), 350, 1e-9);
  EXPECT_NEAR(tip->alpha(), 0, 1e-9);
  scheduler().runFor(250);
  // Quadratic ease-out: three quarters of the way at half time.
  EXPECT_NEAR(tip->alpha(), 0.75, 0.05);
  // At that moment 37.5 of the 50 units are covered, so y is near 312.5.
  EXPECT_NEAR(tip->y(), 350 - 0.75 * 50, 2.5);
  // The clock reaches 1050 ms, past the 500 ms wait and the 500 ms move, so the end values must be
  // exact.
  scheduler().runFor(300);
  EXPECT_DOUBLE_EQ(tip->y(), 300);
  EXPECT_DOUBLE_EQ(tip->alpha(), 1);
}

TEST_F(TutorialTipsTest, TheSpeedUpTipSlidesInAfterItsDelayAndTakesNoTouch) {
  auto tip = std::make_shared<SpeedUpTip>();
  stage().addChild(tip);
  EXPECT_EQ(tip->name(), "speedUp");
  ASSERT_NE(tip->art(), nullptr);
  EXPECT_EQ(textOf(tip->art(), "copyTfd"),
            LanguageManager::getCopy("accelerate_spreading_glitter_for_30_seconds"));
  tip->appear(585, 930, 50);
  // This tip moves sideways: it waits 50 left of its target, at 585 - 50 = 535, and is still there
  // after 1200 ms.
  EXPECT_DOUBLE_EQ(tip->x(), 535);
  EXPECT_DOUBLE_EQ(tip->alpha(), 0);
  scheduler().runFor(1200);
  EXPECT_NEAR(tip->x(), 535, 1e-9);
  scheduler().runFor(520);
  EXPECT_DOUBLE_EQ(tip->x(), 585);
  EXPECT_DOUBLE_EQ(tip->y(), 930);
  EXPECT_DOUBLE_EQ(tip->alpha(), 1);
  // The whole bubble lies left of the button's place.
  const platform::Rect bounds = tip->getBounds();
  EXPECT_LE(bounds.x + bounds.width, 585 - SpeedUpTip::BUTTON_GAP + 1);
  // The point lies within the tip's width, yet the hit goes to the stage itself, so the tip does
  // not block touches.
  EXPECT_EQ(stage().hitTarget({bounds.x + 60, 930}), &stage());
}

TEST_F(TutorialTipsTest, LeavingTheStageMidwayStopsTheAnimation) {
  auto paint = std::make_shared<PaintingModeTip>(nullptr);
  auto speed = std::make_shared<SpeedUpTip>();
  stage().addChild(paint);
  stage().addChild(speed);
  paint->appear(360, 300, 50);
  speed->appear(585, 930, 50);
  // At 1300 ms the speed-up tip is between its wait, which still holds at 1200 ms, and its
  // arrival, due by 1720 ms.
  scheduler().runFor(1300);
  // The test's own shared pointers keep both tips alive after removal, so their state can still be
  // read.
  stage().removeChild(paint.get());
  stage().removeChild(speed.get());
  EXPECT_TRUE(paint->disposed());
  EXPECT_TRUE(speed->disposed());
  EXPECT_FALSE(context().tweens().isTweening(paint.get()));
  EXPECT_FALSE(context().tweens().isTweening(speed.get()));
  // A further second gives a leftover tween the chance to touch a disposed tip.
  scheduler().runFor(1000);
}

TEST_F(TutorialTipsTest, OffStageTheTipsGoStraightToTheirPlace) {
  PaintingModeTip paint(nullptr);
  // No scheduler step follows, so the end values have to be set within appear() itself.
  paint.appear(10, 20, 50);
  EXPECT_DOUBLE_EQ(paint.y(), 20);
  EXPECT_DOUBLE_EQ(paint.alpha(), 1);
  SpeedUpTip speed;
  speed.appear(30, 40, 50);
  EXPECT_DOUBLE_EQ(speed.x(), 30);
  EXPECT_DOUBLE_EQ(speed.alpha(), 1);
}

TEST_F(TutorialTipsTest, WithoutTheirArtTheTipsAreEmptyButHarmless) {
  testing::TempDir package;
  testing::writeBackgroundPiece(package.path(), 720, 1280);
  // Replaces the context from SetUp with one over a package that lacks the tips' art.
  makeContext(720, 1280, package.path());
  auto paint = std::make_shared<PaintingModeTip>(nullptr);
  auto speed = std::make_shared<SpeedUpTip>();
  stage().addChild(paint);
  stage().addChild(speed);
  EXPECT_EQ(paint->art(), nullptr);
  EXPECT_EQ(speed->art(), nullptr);
  // Nothing is compared from here on; the test passes if entrance and removal run through on a tip
  // without art.
  paint->appear(1, 2, 3);
  scheduler().runFor(2000);
  stage().removeChild(paint.get());
  stage().removeChild(speed.get());
}

TEST_F(TutorialTipsTest, RendersBothTipsForALook) {
  auto paint = std::make_shared<PaintingModeTip>(nullptr);
  auto speed = std::make_shared<SpeedUpTip>();
  stage().addChild(paint);
  stage().addChild(speed);
  paint->appear(360, 160, 50);
  speed->appear(640, 1000, 50);
  // Two seconds outlast both entrances, so the frame shows the tips at rest.
  scheduler().runFor(2000);
  platform::Renderer renderer;
  const platform::Surface& frame = renderer.renderStage(stage(), 0xFF1E2C31);
  // The bubble's dark fill and its aqua border are drawn where the tip is.
  EXPECT_EQ(frame.getPixel(360, 300) & 0xFFFFFF, 0x1E2C31u);
  // This samples four pixels below the tip's origin at y = 160; the mask drops the alpha byte.
  EXPECT_EQ(frame.getPixel(360, 164) & 0xFFFFFF, 0x4CCBD2u) << "the arrow";
  // The picture is written only when the environment variable is set, its value being the output
  // path.
  if (const char* out = std::getenv("PIMORA_TIPS_SCREENSHOT")) platform::writePng(frame, out);
}

}  // namespace
}  // namespace pimora
