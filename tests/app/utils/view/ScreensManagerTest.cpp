/*
 * Drives hand-overs between screens on a 720 x 1280 stage, with a scheduler that the tests advance
 * by hand. The fixture registers a factory under one class name, shows a first screen without a
 * transition and remembers what the factory makes. A test then starts an intent from the current
 * screen, checks the stage right after the call, and runs the clock past the longest delay plus
 * duration to see the old screen removed and disposed. The manager is a shared instance, so each
 * fixture first binds it to its own stage with init.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/support/AppTestSupport.h"
#include "app/support/TestScreen.h"
#include "model/vo/HomePayloadVO.h"
#include "platform/anim/Ease.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

using testing::AppTest;
using testing::TestScreen;

// The intents name the screen to create by this string, so it has to match the name given to
// registerClass.
constexpr const char* kNext = "test.NextScreen";

class ScreensManagerTest : public AppTest {
 protected:
  // The steps build on each other: the background piece is written before the context gets its
  // directory, the scale is set before a screen is made, and init attaches the container that
  // addActivity fills.
  ScreensManagerTest() {
    testing::writeBackgroundPiece(assets_.path(), 720, 1280);
    makeContext(720, 1280, assets_.path());
    ScaleManager::setupScaleManager(720, 1280);
    // The factory captures this, so the registered name may be used only while this fixture lives.
    References::registerClass(kNext, [this] {
      auto screen = std::make_shared<TestScreen>();
      created_.push_back(screen);
      return screen;
    });
    manager().init(&stage());
    first_ = std::make_shared<TestScreen>();
    manager().addActivity(first_);
  }

  static ScreensManager& manager() { return ScreensManager::getInstance(); }
  platform::Container& screens() { return *manager().screensContainer(); }
  // Gives the i-th screen the factory made, counted from 0. The result is null once that screen
  // has been destroyed; an index not reached yet makes at() throw.
  std::shared_ptr<TestScreen> created(std::size_t i) { return created_.at(i).lock(); }

  /// Home to board or settings: slide in from the right over the old screen.
  std::shared_ptr<Intent> forwardIntent() {
    // The first transition moves the new screen, the second the old one. After direction and ease
    // come duration and delay in seconds; the fifth value is the child index of the new screen.
    return std::make_shared<Intent>(
        first_.get(), kNext,
        TransitionVO{TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1},
        TransitionVO{TransitionDirection::NONE, platform::eases::quintInOut, 1, 0});
  }
  /// Back to home: placed beneath at once, the old screen slides out to the right.
  std::shared_ptr<Intent> backIntent() {
    // The old screen waits 0.1 s and then slides for 1 s, so this hand-over ends about 1100 ms
    // after its start.
    return std::make_shared<Intent>(
        first_.get(), kNext,
        TransitionVO{TransitionDirection::NONE, platform::eases::linear, 0, 0, 0},
        TransitionVO{TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, 0.1});
  }

  testing::TempDir assets_;
  std::shared_ptr<TestScreen> first_;
  // Weak references, so this list keeps no screen alive after the stage and the manager have let
  // go of it.
  std::vector<std::weak_ptr<TestScreen>> created_;
};

TEST_F(ScreensManagerTest, InitAttachesTheContainerAndAddActivityShowsAtOnce) {
  EXPECT_EQ(screens().parent(), &stage());
  ASSERT_EQ(screens().numChildren(), 1);
  EXPECT_EQ(screens().getChildAt(0), first_);
  EXPECT_DOUBLE_EQ(first_->x(), 0);
  // Adding a screen directly runs no transition, so the flag stays false although the screen
  // already stands in its final place.
  EXPECT_FALSE(first_->transitionInCompleted());
  EXPECT_EQ(manager().activeActivity(), first_);
}

TEST_F(ScreensManagerTest, ForwardHandOverSlidesTheNewScreenInAbove) {
  auto intent = forwardIntent();
  first_->_startActivity(intent);

  ASSERT_EQ(created_.size(), 1u);
  auto next = created(0);
  ASSERT_EQ(screens().numChildren(), 2);
  EXPECT_EQ(screens().getChildAt(1), next) << "index 1 puts it above";
  EXPECT_EQ(screens().getChildAt(0), first_);
  // A slide from the right starts one stage width away, at x = 720.
  EXPECT_DOUBLE_EQ(next->x(), 720);
  EXPECT_TRUE(next->hadIntentAtSetUp) << "the intent is given before the set-up";
  EXPECT_EQ(next->intent(), intent);
  EXPECT_EQ(first_->intent(), intent) << "the old screen is taken away by the same intent";
  EXPECT_EQ(manager().activeActivity(), next);

  scheduler().runFor(500);
  EXPECT_EQ(screens().numChildren(), 2) << "both screens during the hand-over";
  EXPECT_GT(next->x(), 0);
  EXPECT_LT(next->x(), 720);
  EXPECT_DOUBLE_EQ(first_->x(), 0) << "direction NONE keeps the old screen still";

  // 500 + 520 = 1020 ms, just past the 1 s slide, so the last step and the removal of the old
  // screen have run.
  scheduler().runFor(520);
  ASSERT_EQ(screens().numChildren(), 1);
  EXPECT_EQ(screens().getChildAt(0), next);
  EXPECT_DOUBLE_EQ(next->x(), 0);
  EXPECT_TRUE(next->transitionInCompleted());
  EXPECT_TRUE(first_->disposed());
  EXPECT_EQ(first_->parent(), nullptr);
  EXPECT_EQ(first_->background(), nullptr) << "disposal released the background";
}

TEST_F(ScreensManagerTest, BackHandOverPlacesTheNewScreenBeneath) {
  first_->_startActivity(backIntent());
  auto next = created(0);
  ASSERT_EQ(screens().numChildren(), 2);
  EXPECT_EQ(screens().getChildAt(0), next) << "index 0 puts it beneath";
  EXPECT_EQ(screens().getChildAt(1), first_);
  EXPECT_DOUBLE_EQ(next->x(), 0);
  EXPECT_TRUE(next->transitionInCompleted()) << "a zero-time transition ends at once";

  scheduler().runFor(100);
  EXPECT_DOUBLE_EQ(first_->x(), 0) << "the out-transition waits for its delay";
  scheduler().runFor(600);
  EXPECT_GT(first_->x(), 0);
  EXPECT_EQ(screens().numChildren(), 2);

  // 100 + 600 + 450 = 1150 ms, past the 1100 ms that delay and slide take together.
  scheduler().runFor(450);
  ASSERT_EQ(screens().numChildren(), 1);
  EXPECT_EQ(screens().getChildAt(0), next);
  EXPECT_TRUE(first_->disposed());
}

// Two renderers draw the same stage, one only where it changed and one in full, and their pixels
// have to agree. The new screen stays hidden while an opaque one covers it, and must turn visible
// in the very frame the old one first moves, or the uncovered strip would show the wrong pixels.
TEST_F(ScreensManagerTest, AScreenComingInUnderOneThatCoversTheStageShowsOnceThatOneMoves) {
  platform::Renderer incremental;
  platform::Renderer whole;
  whole.setFullRedraw(true);
  auto sameFrames = [&] {
    const platform::Surface& a = incremental.renderStage(stage(), 0xFF000000);
    const platform::Surface& b = whole.renderStage(stage(), 0xFF000000);
    // Compares a grid of 183 rows by 240 columns instead of each pixel, which keeps a check per
    // frame affordable.
    for (int y = 0; y < 1280; y += 7) {
      for (int x = 0; x < 720; x += 3) {
        if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
      }
    }
    return true;
  };
  // Draws the first frame in both renderers, so the later count of 0 drawn pixels is measured
  // against a stage already painted.
  ASSERT_TRUE(sameFrames());
  first_->_startActivity(backIntent());
  auto next = created(0);
  EXPECT_FALSE(next->visible()) << "hidden under the old screen";
  EXPECT_TRUE(next->transitionInCompleted());
  EXPECT_TRUE(sameFrames());
  EXPECT_EQ(incremental.pixelsDrawn(), 0) << "its coming costs the frame nothing";
  bool moved = false;
  // 90 frames at 60 per second last 1500 ms, more than the hand-over needs; the loop ends early
  // once the old screen has left its parent.
  for (int frame = 0; frame < 90 && first_->parent(); ++frame) {
    scheduler().step(1000.0 / 60);
    moved = moved || first_->x() > 0;
    EXPECT_EQ(next->visible(), moved) << "frame " << frame << " at " << first_->x();
    ASSERT_TRUE(sameFrames()) << "frame " << frame;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(next->visible());
  EXPECT_EQ(first_->parent(), nullptr);
}

TEST_F(ScreensManagerTest, AScreenComingInUnderOneThatShowsWhatLiesBeneathShowsAtOnce) {
  // Without an opaque background the old screen may let the new one shine through, so hiding it
  // would change the picture.
  first_->background()->setOpaque(false);
  first_->_startActivity(backIntent());
  EXPECT_TRUE(created(0)->visible());
}

TEST_F(ScreensManagerTest, AScreenStartsOneHandOverInItsLife) {
  first_->_startActivity(forwardIntent());
  // Comes while the first hand-over is still running and has to be ignored: the factory is not
  // called again.
  first_->_startActivity(forwardIntent());
  EXPECT_EQ(created_.size(), 1u);
  EXPECT_EQ(screens().numChildren(), 2);
  scheduler().runFor(1100);
  EXPECT_EQ(screens().numChildren(), 1);
}

TEST_F(ScreensManagerTest, AnUnknownScreenNameKeepsTheCurrentScreen) {
  auto intent = forwardIntent();
  intent->setNewActivity("screens.noSuchScreen.NoSuchScreen");
  manager().startActivity(intent);
  ASSERT_EQ(screens().numChildren(), 1);
  EXPECT_EQ(manager().activeActivity(), first_);
  // The old screen must not receive the refused intent, since that same intent would also take it
  // away.
  EXPECT_EQ(first_->intent(), nullptr);
  scheduler().runFor(1100);
  EXPECT_FALSE(first_->disposed());
}

TEST_F(ScreensManagerTest, TheNewScreenReadsThePayloadAsItWasWhenAdded) {
  HomePayloadVO payload;
  payload.contentClassName = "Cat";
  payload.tagIndex = 2;
  payload.thumbsScrollerYPos = -340.5;
  auto intent = forwardIntent();
  intent->addExtraData("payload", payload);
  // Changed after addExtraData, so the old values read below show that the intent holds its own
  // copy.
  payload.tagIndex = 9;
  payload.contentClassName.reset();

  first_->_startActivity(intent);
  auto next = created(0);
  ASSERT_TRUE(next->payloadAtSetUp.has_value());
  const HomePayloadVO read = HomePayloadVO::fromObject(*next->payloadAtSetUp);
  EXPECT_EQ(read.contentClassName, "Cat");
  EXPECT_EQ(read.tagIndex, 2);
  EXPECT_DOUBLE_EQ(read.thumbsScrollerYPos, -340.5);
}

TEST_F(ScreensManagerTest, ChainedHandOversLeaveOnlyTheLastScreen) {
  first_->_startActivity(forwardIntent());
  scheduler().runFor(1100);
  auto second = created(0);
  // Built by hand because backIntent() leaves from first_, which is disposed by now; second is the
  // current screen.
  auto back = std::make_shared<Intent>(
      second.get(), kNext,
      TransitionVO{TransitionDirection::NONE, platform::eases::linear, 0, 0, 0},
      TransitionVO{TransitionDirection::LEFT_TO_RIGHT, platform::eases::quintInOut, 1, 0.1});
  second->_startActivity(back);
  scheduler().runFor(1200);
  ASSERT_EQ(created_.size(), 2u);
  ASSERT_EQ(screens().numChildren(), 1);
  EXPECT_EQ(screens().getChildAt(0), created(1));
  EXPECT_TRUE(second->disposed());
}

}  // namespace
}  // namespace pimora
