/*
 * Drives the colour picker with stage pointer events and checks the colour lists it announces as
 * well as the state of its art. Each test calls make(), which builds the tools set-up, places the
 * picker at the centre of a 720 x 1280 stage and then starts collecting the announced lists.
 * Points are worked out from the picker's named parts and converted to stage coordinates, so
 * presses go through the stage like a finger's. A press on the field picks a colour, while a press
 * on the border or body drags the panel. Closing and showing are animated, so those checks first
 * run the scheduler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/display/Renderer.h"
#include "screens/boardScreen/components/ColorPicker.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class ColorPickerTest : public testing::ToolsTest {
 protected:
  // The record gets a starting list of three colours that differs from its current one, so a test
  // can tell which of the two a reset brings back. The listener is attached last, so lists holds
  // only what is announced after make() returns.
  std::shared_ptr<ColorPicker> make() {
    setUpTools();
    vo = record(0x4CCBD2);
    vo->oryginalColors = {0x111111, 0x222222, 0x333333};
    vo->colors = {0x4CCBD2};
    auto picker = std::make_shared<ColorPicker>(vo);
    stage().addChild(picker);
    picker->setPosition(360, 640);
    picker->setScale(1);
    connection = picker->onColorChange().add([this](const ColorList& c) { lists.push_back(c); });
    return picker;
  }
  // Takes coordinates in the field's own units and gives the stage point that the pointer events
  // need, wherever the panel stands and whatever its scale.
  platform::Point fieldPoint(ColorPicker& picker, double x, double y) {
    return picker.view()->getChildByName("palette")->localToGlobal({x, y});
  }
  // The bounds are asked for with a null target and used as stage coordinates, so the result can
  // be passed straight to tap().
  platform::Point partMiddle(ColorPicker& picker, const char* name) {
    const platform::Rect b = picker.view()->getChildByName(name)->getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  ColorVOPtr vo;
  std::vector<ColorList> lists;
  platform::Connection connection;
};

// One press and two moves must give exactly three lists, one for each event.
TEST_F(ColorPickerTest, SlidingOverTheFieldAnnouncesTheShadesOfThePixelUnderTheFinger) {
  auto picker = make();
  bool first = true;
  for (const auto& [x, y] :
       {std::pair{20.0, 100.0}, std::pair{150.0, 30.0}, std::pair{280.0, 180.0}}) {
    const platform::Point p = fieldPoint(*picker, x, y);
    // The press picks at once, then every move of the held finger.
    stage().dispatchPointer(first ? PointerPhase::Down : PointerPhase::Move, p.x, p.y);
    first = false;
    ASSERT_FALSE(lists.empty());
    // A pick announces a list of 21 shades whose first entry is the picked colour itself.
    EXPECT_EQ(lists.back().size(), 21u);
    // The field's local coordinates are also the bitmap's pixel coordinates, so the same x and y
    // give the expected colour. The alpha byte is masked off on both sides before comparing.
    const std::uint32_t pixel =
        picker->paletteBmd().getPixel(static_cast<int>(x), static_cast<int>(y));
    EXPECT_EQ(lists.back().front() & 0xFFFFFF, pixel & 0xFFFFFF);
  }
  EXPECT_EQ(lists.size(), 3u);
  // A transparent corner of the field announces nothing.
  const platform::Point corner = fieldPoint(*picker, 1, 1);
  // The finger is still down here, so it is the transparent pixel, not a missing press, that keeps
  // the count at three.
  stage().dispatchPointer(PointerPhase::Move, corner.x, corner.y);
  EXPECT_EQ(lists.size(), 3u);
  stage().dispatchPointer(PointerPhase::Up, corner.x, corner.y);
  // A mouse passing over the field without a press picks nothing.
  const platform::Point p = fieldPoint(*picker, 150, 100);
  stage().dispatchPointer(PointerPhase::Move, p.x, p.y);
  EXPECT_EQ(lists.size(), 3u);
  // Coordinates left of the bitmap or far beyond its right edge are refused with false.
  EXPECT_FALSE(picker->pickAt(-5, 10));
  EXPECT_FALSE(picker->pickAt(10000, 10));
}

// Reset must go back to oryginalColors, not to the record's current list, and must announce that
// list as it is: three colours, not 21 generated shades.
TEST_F(ColorPickerTest, ResetAfterSeveralPicksAnnouncesExactlyTheStartingList) {
  auto picker = make();
  for (double x : {30.0, 90.0, 160.0, 240.0}) {
    const platform::Point p = fieldPoint(*picker, x, 100);
    stage().dispatchPointer(x == 30 ? PointerPhase::Down : PointerPhase::Move, p.x, p.y);
  }
  // The release lands away from the field and adds no list, so the four picks leave four lists.
  stage().dispatchPointer(PointerPhase::Up, 0, 0);
  ASSERT_EQ(lists.size(), 4u);
  // Without this write the record would still hold its single colour from make(), and the test
  // would not show that reset ignores a list changed by picking.
  vo->colors = lists.back();  // the board made the last pick the record's list
  const platform::Point reset = partMiddle(*picker, "resetBtn");
  tap(reset.x, reset.y);
  ASSERT_EQ(lists.size(), 5u);
  EXPECT_EQ(lists.back(), (ColorList{0x111111, 0x222222, 0x333333}));
  // The one sound belongs to the reset tap; the four picks before it are silent.
  EXPECT_EQ(clicks(), 1);
  auto swatch =
      picker->view()->getChildByName("choosenColor")->asContainer()->getChildByName("bkgn");
  // The swatch shows the first colour of the announced list.
  EXPECT_EQ(swatch->tint()->rgb, 0x111111u);
}

// Giving the picker another record announces at once, with no pointer event. The record holds
// three equal colours, so a list of 21 shows that shades were generated from its first colour
// rather than the record's list passed on.
TEST_F(ColorPickerTest, FollowingThePaletteAnnouncesTheNewColoursShades) {
  auto picker = make();
  auto other = record(0xFB72A9);
  picker->setColorVO(other);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].size(), 21u);
  EXPECT_EQ(lists[0].front() & 0xFFFFFF, 0xFB72A9u);
  auto swatch =
      picker->view()->getChildByName("choosenColor")->asContainer()->getChildByName("bkgn");
  EXPECT_EQ(swatch->tint()->rgb, 0xFB72A9u);
}

// Follows one drag from press to release: the tint and shadow appear, the panel moves by the
// pointer's offset, it stops at two opposite corners, and the release undoes the tint and shadow.
TEST_F(ColorPickerTest, DraggingIntoACornerStopsWithThePanelWhollyOnStage) {
  auto picker = make();
  const platform::Point grip = partMiddle(*picker, "border");
  // The border's middle is covered by the field: take its top strip instead.
  const platform::Rect frame = picker->view()->getChildByName("border")->getBounds(nullptr);
  // Eight units below the frame's top edge is still border, above the field, so the press starts a
  // drag instead of a pick.
  const platform::Point press{grip.x, frame.y + 8};
  stage().dispatchPointer(PointerPhase::Down, press.x, press.y);
  ASSERT_TRUE(picker->isDraging());
  auto border = picker->view()->getChildByName("border");
  ASSERT_TRUE(border->tint().has_value());
  EXPECT_EQ(border->tint()->rgb, 0xFC70A8u);
  EXPECT_EQ(picker->getChildAt(0)->name(), "");  // the shadow lies behind the art
  // The art and the shadow. The release below takes the shadow away and leaves one child.
  EXPECT_EQ(picker->numChildren(), 2);
  // Moving by (+10, +5) moves the panel by the same, without jumping to the pointer.
  stage().dispatchPointer(PointerPhase::Move, press.x + 10, press.y + 5);
  // The panel started at (360, 640), so the offset of (10, 5) gives (370, 645). A panel that
  // jumped to the pointer would land at the press point instead.
  EXPECT_DOUBLE_EQ(picker->x(), 370);
  EXPECT_DOUBLE_EQ(picker->y(), 645);
  // Far beyond the top left corner, the panel's bounds must stop at the stage's edges; the move to
  // 5000 checks the right and bottom edges at 720 and 1280 in the same way.
  stage().dispatchPointer(PointerPhase::Move, -2000, -2000);
  const platform::Rect b = picker->view()->getBounds(nullptr);
  EXPECT_NEAR(b.x, 0, 1);
  EXPECT_NEAR(b.y, 0, 1);
  stage().dispatchPointer(PointerPhase::Move, 5000, 5000);
  const platform::Rect c = picker->view()->getBounds(nullptr);
  EXPECT_NEAR(c.right(), 720, 1);
  EXPECT_NEAR(c.bottom(), 1280, 1);
  stage().dispatchPointer(PointerPhase::Up, 5000, 5000);
  EXPECT_FALSE(picker->isDraging());
  EXPECT_FALSE(border->tint().has_value());
  EXPECT_EQ(picker->numChildren(), 1);
  EXPECT_TRUE(lists.empty());  // moves while dragging pick nothing
}

// Checks drawn pixels rather than the tint property, because a tint applied to a wrong parent
// would colour the body too while the border's own value still looked right.
TEST_F(ColorPickerTest, ADraggedPanelTintsItsOutlineNotItsBody) {
  auto picker = make();
  const platform::Rect frame = picker->view()->getChildByName("border")->getBounds(nullptr);
  // A press on the body, between the reset button and the swatch (55 and 115 units from the
  // panel's centre), drags the panel.
  const platform::Point body{frame.x + frame.width / 2 - 55, frame.y + frame.height / 2 + 115};
  stage().dispatchPointer(PointerPhase::Down, body.x, body.y);
  ASSERT_TRUE(picker->isDraging());
  platform::Renderer renderer;
  const platform::Surface& shot = renderer.renderStage(stage(), 0xFF000000);
  // Red tells the two states apart: the drag tint 0xFC70A8 has a red of 0xFC, well above the 0xC0
  // limit, while the dark body stays below 0x60.
  auto red = [&](platform::Point p) {
    return (shot.getPixel(static_cast<int>(p.x), static_cast<int>(p.y)) >> 16) & 0xFF;
  };
  // The outline, 4 units in from the panel's left edge, is pink; the body stays dark.
  const platform::Point outline{frame.x + 4, frame.y + frame.height / 2};
  EXPECT_GT(red(outline), 0xC0u);
  EXPECT_LT(red(body), 0x60u) << "the whole panel took the drag tint";
  stage().dispatchPointer(PointerPhase::Up, body.x, body.y);
  // The stage has to be drawn again after the release, since the first frame was taken during the
  // drag.
  const platform::Surface& after = renderer.renderStage(stage(), 0xFF000000);
  EXPECT_LT((after.getPixel(static_cast<int>(outline.x), static_cast<int>(outline.y)) >> 16) & 0xFF,
            0xA0u)
      << "the outline is aqua again";
}

// Uses a position other than the one from make(), so that coming back to (200, 300) shows the
// place was kept and not reset.
TEST_F(ColorPickerTest, CloseHidesAndShowReturnsToWhereItWas) {
  auto picker = make();
  picker->setPosition(200, 300);
  const platform::Point close = partMiddle(*picker, "closeBtn");
  tap(close.x, close.y);
  EXPECT_EQ(clicks(), 1);
  // Runs past the closing animation, which ends with the panel shrunk to 0.75 and invisible.
  scheduler().runFor(600);
  EXPECT_FALSE(picker->visible());
  EXPECT_DOUBLE_EQ(picker->scaleX(), 0.75);
  // Hidden, nothing is picked.
  const platform::Point p = fieldPoint(*picker, 150, 100);
  stage().dispatchPointer(PointerPhase::Down, p.x, p.y);
  stage().dispatchPointer(PointerPhase::Move, p.x + 5, p.y);
  stage().dispatchPointer(PointerPhase::Up, p.x + 5, p.y);
  EXPECT_TRUE(lists.empty());
  // Showing must undo the shrink as well as the hiding, so the scale is back at 1 once the
  // animation is over.
  picker->show();
  scheduler().runFor(600);
  EXPECT_TRUE(picker->visible());
  EXPECT_DOUBLE_EQ(picker->scaleX(), 1);
  EXPECT_DOUBLE_EQ(picker->x(), 200);
  EXPECT_DOUBLE_EQ(picker->y(), 300);
}

}  // namespace
}  // namespace pimora
