/*
 * Tests the autofill button through real stage presses: one use for each press and release on the
 * art, then a cool-down during which taps are ignored. The fixture counts uses from the button's
 * change signal, and counts presses that get past the button with a listener on the stage. Time
 * moves only when a test runs the scheduler, so the three seconds are checked on both sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class AutoFillTest : public testing::ToolsTest {
 protected:
  // The stage listener stands in for the board beneath: boardPresses stays at 0 as long as the
  // button stops its own presses.
  std::shared_ptr<AutoFill> make() {
    platform::Context& context = setUpTools();
    auto button = std::make_shared<AutoFill>(context.art().create("AutoFillBtn"));
    stage().addChild(button);
    button->setPosition(700, 600);
    connection = button->onChange().add([this] { ++uses; });
    boardPresses = 0;
    board = stage().onPointerDown().add([this](platform::PointerEvent&) { ++boardPresses; });
    return button;
  }
  int uses = 0;
  int boardPresses = 0;
  platform::Connection connection;
  platform::Connection board;
  /// The middle of the art (the component's position is its right edge).
  static constexpr double kX = 640, kY = 660;
};

TEST_F(AutoFillTest, APressAndReleaseOnTheArtFillsAndCoolsDownForThreeSeconds) {
  auto button = make();
  EXPECT_NEAR(button->view()->getBounds(nullptr).right(), 700, 1);
  stage().dispatchPointer(PointerPhase::Down, kX, kY);
  // Frame 2 is the pressed look and frame 1 the resting one.
  EXPECT_EQ(button->view()->currentFrame(), 2);
  EXPECT_EQ(boardPresses, 0);  // the press goes no further
  stage().dispatchPointer(PointerPhase::Up, kX, kY);
  EXPECT_EQ(uses, 1);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(button->view()->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(button->view()->alpha(), 0.15);
  // A second tap less than 3 s later is not taken.
  scheduler().runFor(2900);
  tap(kX, kY);
  EXPECT_EQ(uses, 1);
  // 2900 + 200 = 3100 ms, just past the cool-down, so full opacity is back and the next tap
  // counts.
  scheduler().runFor(200);
  EXPECT_DOUBLE_EQ(button->view()->alpha(), 1);
  tap(kX, kY);
  EXPECT_EQ(uses, 2);
}

// A use needs both the press and the release on the art.
TEST_F(AutoFillTest, SlidingOffAndReleasingElsewhereDoesNotFill) {
  auto button = make();
  stage().dispatchPointer(PointerPhase::Down, kX, kY);
  stage().dispatchPointer(PointerPhase::Move, 100, 100);
  stage().dispatchPointer(PointerPhase::Up, 100, 100);
  EXPECT_EQ(uses, 0);
  EXPECT_EQ(button->view()->currentFrame(), 2);  // left pressed until the next release on it
  tap(kX, kY);
  EXPECT_EQ(uses, 1);
}

TEST_F(AutoFillTest, DisposeCancelsTheCoolDown) {
  auto button = make();
  tap(kX, kY);
  // The cool-down is the one pending timer, and taking the button off the stage must cancel it.
  ASSERT_EQ(scheduler().pendingTimers(), 1u);
  button->removeFromParent();
  EXPECT_EQ(scheduler().pendingTimers(), 0u);
  EXPECT_EQ(button->view(), nullptr);
  scheduler().runFor(4000);
  // Removal has already disposed of the button, so this second call must do no harm.
  button->dispose();
}

}  // namespace
}  // namespace pimora
