/*
 * Tests the palette strip from layout to disposal: which button is selected, when a change is
 * announced, when a sound plays, and how the strip scrolls. build() creates a palette on the stage
 * and fills it with colour records shared with the test, so writes can be checked on either side.
 * Selection moves by tap, by stepping to the next button or by a search for the first unfinished
 * colour. Button numbers are 1-based strings, while indexes into buttons() start at 0. Raising,
 * scrolling and ring progress are animated, so the scheduler runs before their end values are
 * read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"

namespace pimora {
namespace {

class ColorPaletteTest : public testing::ToolsTest {
 protected:
  // The listener is attached before setupPalette, so the selection of the first button during
  // building is already counted: changes is 1 when this returns.
  std::shared_ptr<ColorPalette> build(ColorVOList colors, int width = 720, int height = 1280) {
    setUpTools(width, height);
    palette = std::make_shared<ColorPalette>();
    stage().addChild(palette);
    changes = 0;
    listener = palette->addEventListener(ColorPalette::CHANGE,
                                         [this](const platform::Event&) { ++changes; });
    palette->setupPalette(colors);
    return palette;
  }
  // Gives unfinished records with distinct colours, multiples of 0x102030: the first is 0x102030,
  // the second 0x204060.
  static ColorVOList rainbow(int n) {
    ColorVOList list;
    for (int i = 0; i < n; ++i) list.push_back(record(0x102030u * static_cast<unsigned>(i + 1)));
    return list;
  }
  /// A tap in the middle of button i as it stands now.
  void tapButton(int i) {
    // The point is worked out at the time of the tap, so a raised button or a scrolled strip is
    // still hit. An index out of range throws from at().
    const platform::Point p = palette->buttons().at(i)->localToGlobal({65, 60});
    tap(p.x, p.y);
  }
  std::shared_ptr<ColorPalette> palette;
  int changes = 0;
  platform::Connection listener;
};

TEST_F(ColorPaletteTest, TwelveColoursAtK1AreLaidOut130ApartFrom30) {
  build(rainbow(12));
  const auto& buttons = palette->buttons();
  ASSERT_EQ(buttons.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    // The twelfth button therefore starts at 30 + 130 x 11 = 1460, far beyond the 720 wide stage.
    EXPECT_DOUBLE_EQ(buttons[i]->x(), 30 + 130 * i);
    EXPECT_EQ(buttons[i]->name(), std::to_string(i + 1));
    EXPECT_FALSE(buttons[i]->mouseChildren());
  }
  const auto& last = buttons.back();
  // The touch area is as wide as the last button's x plus a tenth of its width (the buttons
  // themselves reach further, so the content measures to the last button's right edge).
  const double area = last->x() + 0.1 * last->width();
  const platform::Rect bounds = palette->scroller()->contentContainer()->getBounds(
      palette->scroller()->contentContainer().get());
  EXPECT_DOUBLE_EQ(bounds.x, 0);
  EXPECT_LT(area, bounds.right());
  ASSERT_TRUE(palette->scroller()->mask().has_value());
  // The mask begins 40 units above the strip, which leaves room for a selected button raised by
  // 29.5.
  EXPECT_EQ(*palette->scroller()->mask(), (platform::Rect{0, -40, 720, 160}));
  EXPECT_EQ(palette->colorNo(), "1");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks(), 0);  // the first selection is silent
  scheduler().runFor(1100);
  EXPECT_DOUBLE_EQ(buttons[0]->y(), -29.5);
}

// Tapping the selected button does nothing, while tapping another one raises it, lowers the old
// one, and gives one change and one sound.
TEST_F(ColorPaletteTest, ATapOnTheSelectedButtonPlaysNoSoundAndSendsNoChange) {
  build(rainbow(5));
  scheduler().runFor(1100);
  tapButton(0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks(), 0);
  tapButton(2);
  EXPECT_EQ(palette->colorNo(), "3");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clicks(), 1);
  scheduler().runFor(1100);
  EXPECT_DOUBLE_EQ(palette->buttons()[0]->y(), 0);
  EXPECT_DOUBLE_EQ(palette->buttons()[2]->y(), -29.5);
}

// The pointer moves 20 units left in two steps and the strip follows, so button 3 (by index) is
// under both the press and the release. Without a check for dragging, that release would count as
// a tap.
TEST_F(ColorPaletteTest, ATapThatEndsADragChoosesNothing) {
  build(rainbow(12));
  const platform::Point p = palette->buttons()[3]->localToGlobal({65, 60});
  scheduler().advanceTime(10);
  stage().dispatchPointer(platform::PointerPhase::Down, p.x, p.y);
  scheduler().advanceTime(100);
  stage().dispatchPointer(platform::PointerPhase::Move, p.x - 10, p.y);
  scheduler().advanceTime(30);
  stage().dispatchPointer(platform::PointerPhase::Move, p.x - 20, p.y);
  // The content moved under the finger: the release hits button 3 again.
  stage().dispatchPointer(platform::PointerPhase::Up, p.x - 20, p.y);
  EXPECT_EQ(palette->colorNo(), "1");
  EXPECT_EQ(changes, 1);
}

TEST_F(ColorPaletteTest, OpeningWithTheFirstColourFinishedSelectsAndCentresTheFirstUnfinished) {
  ColorVOList colors = rainbow(12);
  // Indexes 0 to 6 are finished, so the first unfinished colour is index 7, button "8".
  for (int i = 0; i < 7; ++i) colors[i]->filled = true;
  build(colors);
  palette->selectFirstNotFilledColorButton();
  EXPECT_EQ(palette->colorNo(), "8");
  // The silent selection made while building adds no sound; the search's own selection plays one.
  EXPECT_EQ(clicks(), 1);
  scheduler().runFor(1100);
  // Button 8 at 30 + 7 x 130 = 940; its middle (+65) goes to 360.
  EXPECT_DOUBLE_EQ(palette->scroller()->contentContainer()->x(), 360 - 1005);
  // A finished picture leaves button 1 selected, unscrolled.
  for (auto& c : colors) c->filled = true;
  // Brings the selection back to the start before the search, which then finds no unfinished
  // colour and leaves it there.
  palette->resetPalette();
  palette->selectFirstNotFilledColorButton();
  EXPECT_EQ(palette->colorNo(), "1");
}

// Centring must give way when the whole strip already fits on the stage.
TEST_F(ColorPaletteTest, AStripNarrowerThanTheScreenStaysWhollyOnIt) {
  // Four buttons end at 30 + 3 x 130 + 0.1 x their width: well inside 720.
  build(rainbow(4));
  palette->clickNextButton();
  palette->clickNextButton();
  palette->clickNextButton();
  ASSERT_EQ(palette->colorNo(), "4");
  scheduler().runFor(1100);
  // Button 4 stands at 30 + 3 x 130 = 420 with its middle at 485, so plain centring would put the
  // content at 360 - 485 = -125.
  EXPECT_DOUBLE_EQ(palette->scroller()->contentContainer()->x(), 0)
      << "centring the last colour pushed the first ones off the left edge";
  // The first button is still where a tap reaches it.
  tapButton(0);
  EXPECT_EQ(palette->colorNo(), "1");
}

// Unlike a tap on the selected button, this search announces a change and plays a sound even
// though button 1 was already selected.
TEST_F(ColorPaletteTest, SelectingTheSelectedFirstUnfinishedButtonRunsTheStepsAgain) {
  build(rainbow(3));
  palette->selectFirstNotFilledColorButton();
  EXPECT_EQ(palette->colorNo(), "1");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(ColorPaletteTest, ClickNextButtonStopsAtTheLast) {
  build(rainbow(3));
  palette->clickNextButton();
  palette->clickNextButton();
  EXPECT_EQ(palette->colorNo(), "3");
  // One change from building and two from the steps; the third call, at the last button, adds
  // none.
  EXPECT_EQ(changes, 3);
  palette->clickNextButton();
  EXPECT_EQ(palette->colorNo(), "3");
  EXPECT_EQ(changes, 3);
}

TEST_F(ColorPaletteTest, FilledAndProgressOfTheSelectedButton) {
  build(rainbow(3));
  const auto& button = palette->buttons()[0];
  // The record takes the new value at once, while the ring needs the scheduler to run before it
  // reaches frame 40.
  palette->setProgress(40);
  EXPECT_EQ(button->colorVO()->progress, 40);
  scheduler().runFor(700);
  EXPECT_EQ(button->ring()->currentFrame(), 40);
  // Marking the colour as filled also brings the record's progress and the ring to 100.
  palette->setFilled(true);
  EXPECT_TRUE(button->filledMark()->visible());
  scheduler().runFor(700);
  EXPECT_EQ(button->colorVO()->progress, 100);
  EXPECT_EQ(button->ring()->currentFrame(), 100);
  // Clearing the mark does not bring back the earlier 40: progress stays at 100.
  palette->setFilled(false);
  EXPECT_FALSE(button->filledMark()->visible());
  EXPECT_EQ(button->colorVO()->progress, 100);
  EXPECT_FALSE(palette->filled());
}

// The write goes to the selected record alone, but all buttons read their records again, so a
// change made directly to another record becomes visible too.
TEST_F(ColorPaletteTest, WritingColorPaletteChangesOnlyTheSelectedRecordButReTintsEveryButton) {
  ColorVOList colors = rainbow(3);
  build(colors);
  palette->clickNextButton();
  colors[0]->colors = {0x00FF00};  // changed behind the palette's back
  palette->setColorPalette({0xFF0000, 0xFF0001});
  EXPECT_EQ(colors[1]->colors, (ColorList{0xFF0000, 0xFF0001}));
  EXPECT_EQ(palette->colorPalette(), (ColorList{0xFF0000, 0xFF0001}));
  EXPECT_EQ(colors[2]->colors.size(), 3u);
  // Reads the tint of the button's body, which follows the first colour in its record's list.
  auto tintOf = [&](int i) {
    auto body = palette->buttons()[i]->view()->getChildByName("body");
    return body->asContainer()->getChildByName("bkgn")->tint()->rgb;
  };
  EXPECT_EQ(tintOf(0), 0x00FF00u);
  EXPECT_EQ(tintOf(1), 0xFF0000u);
  EXPECT_EQ(tintOf(2), colors[2]->colors.front());
}

// A palette that has not been set up must accept these calls, answer with empty values and send no
// change.
TEST_F(ColorPaletteTest, BeforeBuildingNothingIsSelected) {
  setUpTools();
  auto p = std::make_shared<ColorPalette>();
  stage().addChild(p);
  int n = 0;
  platform::Connection c =
      p->addEventListener(ColorPalette::CHANGE, [&](const platform::Event&) { ++n; });
  EXPECT_EQ(p->colorNo(), "");
  p->resetPalette();
  p->clickNextButton();
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(p->colorPalette().empty());
}

TEST_F(ColorPaletteTest, ShowPaletteSlidesTheStripInFromTheRight) {
  build(rainbow(4));
  palette->showPalette();
  EXPECT_DOUBLE_EQ(palette->y(), 1280 - 200);
  EXPECT_DOUBLE_EQ(palette->scroller()->x(), 720);
  scheduler().runFor(400);
  // After 400 ms the strip is still waiting at the right edge; it has arrived at 0 by 1300 ms.
  EXPECT_DOUBLE_EQ(palette->scroller()->x(), 720);
  scheduler().runFor(900);
  EXPECT_DOUBLE_EQ(palette->scroller()->x(), 0);
}

TEST_F(ColorPaletteTest, DisposeDropsTheButtons) {
  build(rainbow(4));
  // Starts a ring animation that is still under way when the palette is removed, so the later
  // scheduler run checks that nothing touches the dropped buttons.
  palette->setProgress(50);
  palette->removeFromParent();
  EXPECT_TRUE(palette->buttons().empty());
  EXPECT_EQ(palette->colorNo(), "");
  scheduler().runFor(2000);
  // Removal has already cleared the palette, so disposing of it again must be harmless.
  palette->dispose();
}

}  // namespace
}  // namespace pimora
