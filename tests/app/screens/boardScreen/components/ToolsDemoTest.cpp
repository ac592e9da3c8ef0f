// The board tools together on one headless frame: the palette strip, the autofill and
// speed-up buttons, two switches, a toggle and the colour picker. The frame is written to
// $PIMORA_TOOLS_DEMO (when set) for people to look at; the test checks its key pixels.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/art/RingClip.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "screens/boardScreen/components/ColorPicker.h"
#include "screens/boardScreen/components/buttons/AutoFill.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "utils/view/ui/Switch.h"
#include "utils/view/ui/ToggleButton.h"

namespace pimora {
namespace {

/// The frame is drawn at stage widths 720 (k = 1), 360 (k = 0.5) and 1440 (k = 2); the
/// other widths are written beside the main file with the width in their names.
class ToolsDemoTest : public testing::ToolsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ToolsDemoTest, RendersThePaletteButtonsSwitchesAndPicker) {
  const int width = GetParam();
  const double k = width / 720.0;
  platform::Context& context = setUpTools(width, width * 16 / 9);
  platform::Stage& st = stage();
  auto bkgn = context.art().create("Bkgn");
  ASSERT_NE(bkgn, nullptr);
  bkgn->setScale(k);
  st.addChild(bkgn);

  ColorVOList colors = {record(0xFB72A9, 100, true), record(0x4CCBD2, 64), record(0xFFC857, 20),
                        record(0x8E6CEF, 0),         record(0x6BD66B, 35), record(0xFF7A59, 0),
                        record(0x3D7FE0, 0),         record(0xF2F2F2, 0)};
  auto palette = std::make_shared<ColorPalette>();
  st.addChild(palette);
  palette->setupPalette(colors);
  palette->setY((1280 - 200) * k);
  palette->selectFirstNotFilledColorButton();

  auto autoFill = std::make_shared<AutoFill>(context.art().create("AutoFillBtn"));
  st.addChild(autoFill);
  autoFill->setPosition(700 * k, 930 * k);
  auto speedUp = std::make_shared<SpeedUpButton>(context);
  st.addChild(speedUp);
  speedUp->setPosition(20 * k, 930 * k);
  tap(80 * k, 990 * k);

  auto on = std::make_shared<Switch>(context.art().create("SwitchView"), true);
  auto off = std::make_shared<Switch>(context.art().create("SwitchView"), false);
  st.addChild(on);
  st.addChild(off);
  on->setPosition(40 * k, 60 * k);
  off->setPosition(180 * k, 60 * k);
  auto all = std::make_shared<ToggleButton>(context.art().create("ToggleView"), "all", true);
  auto recent =
      std::make_shared<ToggleButton>(context.art().create("ToggleView"), "last_open", false);
  st.addChild(all);
  st.addChild(recent);
  all->setPosition(320 * k, 52 * k);
  recent->setPosition(520 * k, 52 * k);

  auto picker = std::make_shared<ColorPicker>(palette->selectedColorVO());
  picker->setPosition(360 * k, 560 * k);
  picker->setScale(0.75 * k);
  st.addChild(picker);
  picker->show();
  scheduler().runFor(15500);
  // A pick in the field's middle, as a finger would.
  const platform::Point fieldMiddle =
      picker->view()->getChildByName("palette")->localToGlobal({150, 60});
  st.dispatchPointer(platform::PointerPhase::Down, fieldMiddle.x, fieldMiddle.y);
  st.dispatchPointer(platform::PointerPhase::Up, fieldMiddle.x, fieldMiddle.y);
  palette->setColorPalette(picker->colors());
  scheduler().runFor(1000);

  platform::Renderer renderer;
  const platform::Surface& frame = renderer.renderStage(st);
  if (const char* out = std::getenv("PIMORA_TOOLS_DEMO")) {
    std::string path = out;
    if (width != 720) path.insert(path.rfind('.'), "-" + std::to_string(width));
    platform::writePng(frame, path);
  }

  // The speed-up ring is about half full: its top is drawn, its left (the last quarter) not.
  auto* ring = speedUp->ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_GE(ring->currentFrame(), 45);
  EXPECT_LE(ring->currentFrame(), 60);
  // The selected (second) button stands raised and centred on its new colour.
  EXPECT_EQ(palette->colorNo(), "2");
  const std::uint32_t picked = picker->colors().front() & 0xFFFFFF;
  const platform::Point disc = palette->buttons()[1]->localToGlobal({65, 60});
  const std::uint32_t seen =
      frame.getPixel(static_cast<int>(disc.x + 20 * k), static_cast<int>(disc.y + 20 * k));
  auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  for (int shift : {16, 8, 0}) EXPECT_NEAR(channel(seen, shift), channel(picked, shift), 90);
  // The picker's field corner is transparent: the panel shows there, not a hue.
  EXPECT_EQ(picker->paletteBmd().getPixel(0, 0) >> 24, 0u);
  EXPECT_GT(picker->paletteBmd().getPixel(150, 100) >> 24, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ToolsDemoTest, ::testing::Values(720, 360, 1440));

}  // namespace
}  // namespace pimora
