#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/display/RectShape.h"
#include "utils/view/AbstractSprite.h"
#include "utils/view/ui/scroller/HorizontalScroller.h"
#include "utils/view/ui/scroller/VerticalScroller.h"

namespace pimora {
namespace {

using platform::PointerPhase;

/// An item that measures as a filled rectangle.
std::shared_ptr<AbstractSprite> item(double x, double width, double height = 100) {
  auto sprite = std::make_shared<AbstractSprite>();
  sprite->addChild(
      std::make_shared<platform::RectShape>(platform::Rect{0, 0, width, height}, 0xFF0000, 1));
  sprite->setX(x);
  return sprite;
}

class ScrollerTest : public testing::ToolsTest {
 protected:
  /// A horizontal scroller on the stage with a 720 x 200 window over `count` items 100
  /// wide, 100 apart from 0 (content `count` x 100 wide).
  std::shared_ptr<HorizontalScroller> strip(int count, int width = 720) {
    setUpTools(width, 1280);
    auto scroller = std::make_shared<HorizontalScroller>();
    scroller->setScrollerWidth(720);
    scroller->addMask({0, 0, 720, 200});
    stage().addChild(scroller);
    for (int i = 0; i < count; ++i) {
      auto it = item(i * 100.0, 100);
      items.push_back(it);
      scroller->addItem(it);
    }
    return scroller;
  }
  void at(double ms, PointerPhase phase, double x, double y = 100) {
    scheduler().advanceTime(ms - scheduler().now());
    stage().dispatchPointer(phase, x, y);
  }
  std::vector<std::shared_ptr<AbstractSprite>> items;
};

TEST_F(ScrollerTest, AFlickOf40PixelsIn4MsIsThrownAtTheCap) {
  auto scroller = strip(30);
  ASSERT_EQ(scroller->MAX_MOVEMENT, 9000u);
  at(0, PointerPhase::Down, 600);
  at(100, PointerPhase::Move, 560);
  at(104, PointerPhase::Move, 520);
  at(104, PointerPhase::Up, 520);
  EXPECT_DOUBLE_EQ(scroller->movement(), -9000);
  EXPECT_TRUE(scroller->isScrolling());
  // It glides on to the left, comes to rest within the bounds and stops scrolling.
  scheduler().runFor(300);
  EXPECT_LT(scroller->contentContainer()->x(), -80 - 100);
  scheduler().runFor(12000);
  EXPECT_FALSE(scroller->isScrolling());
  EXPECT_GE(scroller->contentContainer()->x(), 720.0 - 3000);
  EXPECT_LE(scroller->contentContainer()->x(), 0);
}

TEST_F(ScrollerTest, AThrowPastTheEndOvershootsAndSettlesOntoItWithinTheTolerance) {
  auto scroller = strip(10);  // range -280..0
  scroller->contentContainer()->setX(-200);
  at(0, PointerPhase::Down, 400);
  at(100, PointerPhase::Move, 380);
  at(110, PointerPhase::Move, 340);  // -4000 px/s towards the right end
  at(110, PointerPhase::Up, 340);
  double lowest = 0;
  double restedAt = -1;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    scheduler().step(1000.0 / 60);
    lowest = std::min(lowest, scroller->contentContainer()->x());
    if (!scroller->isScrolling()) {
      restedAt = scheduler().now() - 110;
      break;
    }
  }
  EXPECT_LT(lowest, -280);  // it passed the bound
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -280);
  ASSERT_GT(restedAt, 0);
  EXPECT_GE(restedAt, 500);  // at least the shortest glide
  EXPECT_LE(restedAt, 10000 + 1000 + 20);
}

TEST_F(ScrollerTest, ASlowThrowGlidesAtLeastHalfASecondAndStaysInBounds) {
  auto scroller = strip(30);
  scroller->contentContainer()->setX(-1000);
  at(0, PointerPhase::Down, 400);
  at(100, PointerPhase::Move, 399);
  at(200, PointerPhase::Move, 398);  // -10 px/s
  at(200, PointerPhase::Up, 398);
  scheduler().runFor(450);
  EXPECT_TRUE(scroller->isScrolling());
  scheduler().runFor(100);
  EXPECT_FALSE(scroller->isScrolling());
  EXPECT_NEAR(scroller->contentContainer()->x(), -1000 - 2 - 1, 0.5);  // v x 0.5 s / 5 = 1 px
}

TEST_F(ScrollerTest, ReleaseVelocityComesFromTheLastStepAndIsCapped) {
  struct Case {
    double step, ms, expected;
  };
  for (const Case c : {Case{-20, 10, -2000}, Case{30, 10, 3000}, Case{-40, 4, -9000},
                       Case{12, 0, 9000}, Case{0, 0, 0}}) {
    auto scroller = strip(30);
    scroller->contentContainer()->setX(-1000);
    at(0, PointerPhase::Down, 400);
    at(50, PointerPhase::Move, 380);
    at(50 + c.ms, PointerPhase::Move, 380 + c.step);
    at(50 + c.ms, PointerPhase::Up, 380 + c.step);
    EXPECT_DOUBLE_EQ(scroller->movement(), c.expected) << c.step << " px in " << c.ms << " ms";
  }
}

TEST_F(ScrollerTest, APressAndReleaseWithOneMoveIsATap) {
  auto scroller = strip(30);
  at(0, PointerPhase::Down, 400);
  at(200, PointerPhase::Move, 300);
  EXPECT_TRUE(scroller->isScrolling());
  at(400, PointerPhase::Up, 300);
  EXPECT_FALSE(scroller->isScrolling());
  // The content stays where the pointer left it.
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -100);
  scheduler().runFor(2000);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -100);
}

TEST_F(ScrollerTest, APressThatOnlyStopsAGlideIsATapAndTheGlideStopsWhereItIs) {
  auto scroller = strip(30);
  at(0, PointerPhase::Down, 600);
  at(100, PointerPhase::Move, 580);
  at(110, PointerPhase::Move, 540);
  at(110, PointerPhase::Up, 540);
  scheduler().runFor(400);
  ASSERT_TRUE(scroller->isScrolling());
  bool scrollingAtClick = true;
  bool clicked = false;
  const double xAtPress = scroller->contentContainer()->x();
  const int under = static_cast<int>((360 - xAtPress) / 100);
  platform::Connection c = items.at(under)->onClick().add([&](platform::PointerEvent&) {
    clicked = true;
    scrollingAtClick = scroller->isScrolling();
  });
  const double pressAt = scheduler().now();
  const double itemX = 360;
  at(pressAt, PointerPhase::Down, itemX);
  EXPECT_FALSE(scroller->isScrolling());
  at(pressAt + 80, PointerPhase::Up, itemX);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(scrollingAtClick);
  scheduler().runFor(1000);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), xAtPress);
}

TEST_F(ScrollerTest, DragFollowsThePointerWithinItsRange) {
  auto scroller = strip(10);  // 1000 wide: range -280..0
  at(0, PointerPhase::Down, 400);
  at(50, PointerPhase::Move, 500);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0);
  at(100, PointerPhase::Move, 250);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -150);
  at(150, PointerPhase::Move, 0);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -280);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->y(), 0);
}

TEST_F(ScrollerTest, PressesAreClaimedInRegistrationOrderAndOnlyInsideTheWindow) {
  auto first = strip(30);
  auto second = std::make_shared<HorizontalScroller>();
  second->setScrollerWidth(720);
  second->addMask({0, 0, 720, 200});
  for (int i = 0; i < 30; ++i) second->addItem(item(i * 100.0, 100));
  // Beneath the first, as the gallery lies under the tag strip: what it draws is not over
  // the first one's window (that would keep the press from the first, see below).
  stage().addChildAt(second, 0);
  int later = 0;
  platform::Connection c = stage().onPointerDown().add([&](platform::PointerEvent&) { ++later; });
  at(0, PointerPhase::Down, 400);
  at(50, PointerPhase::Move, 300);
  at(60, PointerPhase::Up, 300);
  EXPECT_DOUBLE_EQ(first->contentContainer()->x(), -100);
  EXPECT_DOUBLE_EQ(second->contentContainer()->x(), 0);
  EXPECT_EQ(later, 0);
  // Below the window (edges included up to y = 200) nobody claims it.
  at(100, PointerPhase::Down, 400, 201);
  EXPECT_EQ(later, 1);
  at(110, PointerPhase::Up, 400, 201);
  // A disabled scroller leaves the press to the next one.
  first->setIsEnabled(false);
  at(200, PointerPhase::Down, 400, 200);
  at(250, PointerPhase::Move, 350, 200);
  at(260, PointerPhase::Up, 350, 200);
  EXPECT_DOUBLE_EQ(second->contentContainer()->x(), -50);
}

TEST_F(ScrollerTest, ScrollToAndCenterClamp) {
  struct Case {
    int items;
    bool center;
    double x, expected;
  };
  // 10 items: content 1000 wide in a 720 window; 5 items: 500, narrower than the window,
  // which no scroll moves out of it.
  for (const Case c : {Case{10, false, 50, 0}, Case{10, false, -5000, -280},
                       Case{10, false, -100, -100}, Case{5, false, -100, 0}, Case{5, false, 40, 0},
                       Case{10, true, 500, -140}, Case{10, true, 300, 0}}) {
    auto scroller = strip(c.items);
    if (c.center) {
      scroller->center({c.x, 0});
    } else {
      scroller->scrollTo({c.x, 0});
    }
    EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), c.expected)
        << c.items << " items, " << (c.center ? "center " : "scrollTo ") << c.x;
    EXPECT_FALSE(scroller->isScrolling());
  }
}

TEST_F(ScrollerTest, ScrollToKeepsAVerticalContentWithinItsRange) {
  // A window 400 high over a list of `rows` rows 100 high: an offset kept from a longer
  // list (or a stray positive one) comes back inside what the list can show.
  struct Case {
    int rows;
    double y, expected;
  };
  for (const Case c : {Case{10, -5000, -600}, Case{10, -250, -250}, Case{10, 50, 0},
                       Case{3, -2000, 0}, Case{3, 80, 0}}) {
    setUpTools();
    auto scroller = std::make_shared<VerticalScroller>();
    scroller->setScrollerHeight(400);
    scroller->addMask({0, 0, 720, 400});
    for (int i = 0; i < c.rows; ++i) {
      auto it = item(0, 100);
      it->setY(i * 100.0);
      scroller->addItem(it);
    }
    stage().addChild(scroller);
    scroller->scrollTo({0, c.y});
    EXPECT_DOUBLE_EQ(scroller->contentContainer()->y(), c.expected) << c.rows << " rows, " << c.y;
  }
}

TEST_F(ScrollerTest, TheWheelScrollsTheListUnderThePointerWithinItsRange) {
  auto scroller = strip(10);  // content 1000 wide in a 720 window: range -280 .. 0
  int reachedStage = 0;
  platform::Connection later =
      stage().onWheel().add([&](platform::GestureEvent&) { ++reachedStage; });
  struct Step {
    double notches, y, expectedX;
    bool taken;
  };
  // A notch away from the user brings the start nearer: a vertical wheel moves a
  // horizontal list too. Below the window (y 300) the wheel is not the list's.
  for (const Step step :
       {Step{-1, 100, -100, true}, Step{-5, 100, -280, true}, Step{1.5, 100, -130, true},
        Step{-1, 300, -130, false}, Step{10, 150, 0, true}}) {
    const int before = reachedStage;
    const bool stopped = stage().dispatchWheel(step.notches, 400, step.y);
    EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), step.expectedX)
        << step.notches << " at y " << step.y;
    EXPECT_EQ(stopped, step.taken);
    EXPECT_EQ(reachedStage - before, step.taken ? 0 : 1) << "a taken turn goes no further";
  }
  EXPECT_FALSE(scroller->isScrolling());
  // The items hear where they are, as on a drag: after the last turn the first is in view.
  EXPECT_TRUE(items[0]->state().value("outOfScrollArea", false));
}

TEST_F(ScrollerTest, TheWheelStopsAThrowAndDoesNotZoomOverAShortList) {
  auto scroller = strip(30);
  at(0, PointerPhase::Down, 600);
  at(100, PointerPhase::Move, 560);
  at(104, PointerPhase::Move, 520);
  at(104, PointerPhase::Up, 520);
  ASSERT_TRUE(scroller->isScrolling());
  const double x = scroller->contentContainer()->x();
  stage().dispatchWheel(-1, 400, 100);
  scheduler().runFor(2000);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), x - 100) << "the glide stopped";
  // A list that fits its window still takes the turn, so nothing under it zooms.
  auto shortStrip = strip(3);
  shortStrip->setY(400);
  int zooms = 0;
  platform::Connection zoom = stage().onZoom().add([&](platform::GestureEvent&) { ++zooms; });
  EXPECT_TRUE(stage().dispatchWheel(-2, 100, 500));
  EXPECT_DOUBLE_EQ(shortStrip->contentContainer()->x(), 0);
  EXPECT_EQ(zooms, 0);
}

TEST_F(ScrollerTest, WhatIsDrawnOverTheWindowKeepsItsPressesAndWheelTurns) {
  auto scroller = strip(10);
  // A cover over the window's left half, as a shade or a panel lies over a list.
  auto cover = std::make_shared<platform::RectShape>(platform::Rect{0, 0, 360, 200}, 0, 0.25);
  stage().addChild(cover);
  at(0, PointerPhase::Down, 300);
  at(50, PointerPhase::Move, 100);
  at(60, PointerPhase::Up, 100);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0) << "a press on the cover drags nothing";
  EXPECT_FALSE(stage().dispatchWheel(-1, 300, 100));
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0);
  // Beside the cover the window is the list's as before.
  at(100, PointerPhase::Down, 600);
  at(150, PointerPhase::Move, 500);
  at(160, PointerPhase::Up, 500);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -100);
  // Under the list (drawn first) a node takes nothing from it.
  cover->removeFromParent();
  stage().addChildAt(cover, 0);
  EXPECT_TRUE(stage().dispatchWheel(1, 300, 100));
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0);
}

TEST_F(ScrollerTest, ScrollToOverTimeEasesAndEndsIdle) {
  auto scroller = strip(10);
  scroller->scrollTo({-200, 0}, 1);
  EXPECT_TRUE(scroller->isScrolling());
  scheduler().runFor(500);
  EXPECT_NEAR(scroller->contentContainer()->x(), -100, 2);  // half way on an in-out curve
  scheduler().runFor(600);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), -200);
  EXPECT_FALSE(scroller->isScrolling());
}

TEST_F(ScrollerTest, WritingIsScrollingFalseStopsAMovement) {
  auto scroller = strip(10);
  scroller->scrollTo({-200, 0}, 1);
  scheduler().runFor(300);
  const double x = scroller->contentContainer()->x();
  scroller->setIsScrolling(false);
  scheduler().runFor(1000);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), x);
}

TEST_F(ScrollerTest, VisibilityNoticesForItemsLeavingAndEnteringTheWindow) {
  auto scroller = strip(10);
  auto visible = [&](int i) { return items[i]->state().value("outOfScrollArea", false); };
  scroller->setFlagToAllObjectsOutOfMask();
  EXPECT_TRUE(visible(0));
  EXPECT_TRUE(visible(7));   // 700..800 overlaps the window's right part
  EXPECT_FALSE(visible(8));  // 800..900 lies beyond 720
  // Dragging 200 to the left: item 0 (now -200..-100) leaves, item 8 (600..700) enters.
  at(0, PointerPhase::Down, 400);
  at(50, PointerPhase::Move, 200);
  EXPECT_FALSE(visible(0));
  EXPECT_TRUE(visible(8));
  EXPECT_TRUE(visible(9));
  at(60, PointerPhase::Up, 200);
  // clear empties the window and scrolls home at once.
  scroller->clear();
  EXPECT_EQ(scroller->contentContainer()->numChildren(), 0);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->y(), 0);
}

TEST_F(ScrollerTest, NoticesGoOutOnEveryThrowFrame) {
  auto scroller = strip(30);
  at(0, PointerPhase::Down, 600);
  at(100, PointerPhase::Move, 580);
  at(110, PointerPhase::Move, 560);
  at(110, PointerPhase::Up, 560);
  bool sawItem10Enter = false;
  for (int frame = 0; frame < 240 && !sawItem10Enter; ++frame) {
    scheduler().step(1000.0 / 60);
    sawItem10Enter = items[10]->state().value("outOfScrollArea", false);
  }
  EXPECT_TRUE(sawItem10Enter);
}

TEST_F(ScrollerTest, AddBkgnExtendsTheBoundsAndKeepsTheWindowHeight) {
  auto scroller = strip(10);
  scroller->bkgnOffset = {0, 0, 50, 0};
  scroller->addBkgn();
  // Right edge 1000 plus the offset's width; the height at least the window's 200.
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->width(), 1050);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->height(), 200);
  scroller->scrollTo({-5000, 0});
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 720 - 1050);
  // A second call replaces the first.
  scroller->addBkgn(400, 10);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->width(), 1000);
  // The invisible background takes taps between items.
  auto gappy = std::make_shared<HorizontalScroller>();
  gappy->setScrollerWidth(720);
  gappy->addMask({0, 0, 720, 200});
  gappy->setY(0);
  gappy->addItem(item(0, 50));
  gappy->addItem(item(400, 50));
  stage().addChild(gappy);
  gappy->addBkgn();
  EXPECT_TRUE(gappy->contentContainer()->hitTestPoint({200, 50}));
}

TEST_F(ScrollerTest, VerticalScrollerDragsAlongY) {
  setUpTools();
  auto scroller = std::make_shared<VerticalScroller>();
  scroller->setScrollerHeight(400);
  scroller->addMask({0, 0, 720, 400});
  for (int i = 0; i < 10; ++i) {
    auto it = item(0, 100);
    it->setY(i * 100.0);
    scroller->addItem(it);
  }
  stage().addChild(scroller);
  at(0, PointerPhase::Down, 100, 300);
  at(50, PointerPhase::Move, 150, 100);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->y(), -200);
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->x(), 0);
  at(60, PointerPhase::Up, 150, 100);
  scroller->scrollTo({0, -5000});
  EXPECT_DOUBLE_EQ(scroller->contentContainer()->y(), -600);
}

TEST_F(ScrollerTest, DisposeEmptiesTheContentAndStopsListening) {
  auto scroller = strip(10);
  scroller->scrollTo({-200, 0}, 1);
  scroller->removeFromParent();
  EXPECT_TRUE(scroller->disposed());
  EXPECT_EQ(scroller->contentContainer()->numChildren(), 0);
  EXPECT_TRUE(items[0]->disposed());
  scroller->dispose();
  scheduler().runFor(2000);
  EXPECT_EQ(stage().onPointerDown().numListeners(), 0u);
}

}  // namespace
}  // namespace pimora
