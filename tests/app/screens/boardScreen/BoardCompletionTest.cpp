/*
 * Paints part of a region, completes its colour and compares the region's bitmap pixel by pixel
 * before and after. Each case runs the same steps with another stage size, painting mode, zoom and
 * choice of colours. The automatic fill is first held off through the colour's threshold, then let
 * go by lowering that threshold and selecting the colour again. The snapshot has to be taken
 * between those two steps, once no glitter is still falling.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "platform/input/GestureEvent.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/components/ColorPicker.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "utils/view/ui/Switch.h"

namespace pimora {
namespace {

struct CompletionCase {
  const char* name;
  int width;
  int height;
  unsigned mode;
  /// Zoom factor and pan applied before painting (1: none).
  double zoom;
  // When set, the second stroke uses colours other than the palette's, so the region holds glitter
  // of both kinds when the fill runs.
  bool pickerColours;
  bool layersSwitch;
};

class BoardCompletionTest : public testing::BoardScreenTest,
                            public ::testing::WithParamInterface<CompletionCase> {
 protected:
  // Sends a single Update with no begin or end phase around it. A zoom passes its factor with no
  // movement, a pan passes its movement with scale 1.
  void gesture(platform::GestureKind kind, double scale, double dx, double dy, double x, double y) {
    platform::GestureEvent e;
    e.kind = kind;
    e.phase = platform::GesturePhase::Update;
    e.scale = scale;
    e.dx = dx;
    e.dy = dy;
    e.stageX = x;
    e.stageY = y;
    stage().dispatchGesture(e);
  }
};

/// Finishing a region fills what is left of it and leaves every pixel painted before exactly
/// as it was: glitter of the palette colour and of the picker's colours stays on top.
TEST_P(BoardCompletionTest, TheFillKeepsEveryPaintedPixel) {
  const CompletionCase& c = GetParam();
  start(true, "ContentTiny", c.width, c.height);
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  b->boardModel().setPaintingMode(c.mode);
  b->layersBtn()->setChecked(c.layersSwitch, false, true);
  const LayerPtr region = b->layersManager()->layer("shape1");
  const ColorVOPtr colour = b->colorPalette()->selectedColorVO();
  ASSERT_EQ(b->colorPalette()->colorNo(), "1");
  // Measured afresh on each call, because zooming and panning move the region on the stage.
  auto centre = [&] {
    const platform::Rect r = region->getBounds();
    return platform::Point{r.x + r.width / 2, r.y + r.height / 2};
  };
  if (c.zoom != 1) {
    const platform::Point at = centre();
    gesture(platform::GestureKind::Zoom, c.zoom, 0, 0, at.x, at.y);
    gesture(platform::GestureKind::Pan, 1, -15, 10, at.x, at.y);
    run(500);
    stage().dispatchPointer(platform::PointerPhase::Move, at.x, at.y);
  }
  // In NORMAL mode glitter does not land at the pointer itself, so the stroke is shifted by the
  // view finder's offset, scaled to the stage, to bring it down on the region. SPRAY needs no
  // shift.
  const double offset = c.mode == PaintingModes::NORMAL
                            ? BoardScreen::VIEW_FINDER_OFFSET * ScaleManager::contentScaleFactor()
                            : 0;
  // Makes a stroke 6 pixels long centred dx away from the region's centre. The two calls use a
  // quarter of the width to either side, which leaves the strokes apart and bare ground for the
  // fill.
  auto paint = [&](double dx) {
    const platform::Point at = centre();
    stroke(at.x + dx - 3, at.y - offset, at.x + dx + 3, at.y - offset, 300);
    run(400);
  };
  // Keep the region open while painting; it completes at the next recount.
  colour->autoFillPercentage = 101;
  paint(-region->getBounds().width / 4);
  if (c.pickerColours) {
    b->colorPalette()->setColorPalette({0x8020C0, 0x9030D0});
    // The emitters keep colours of their own, so changing the palette alone would not reach them.
    // Both are updated, which serves either painting mode.
    b->particleEmiter()->updateColor(b->colorPalette()->colorPalette());
    b->sprayEmiter()->updateColor(b->colorPalette()->colorPalette());
  }
  paint(region->getBounds().width / 4);
  run(1000);  // every grain has landed
  // If the region had already been completed, the snapshot below would include the fill and the
  // comparison would prove nothing.
  ASSERT_FALSE(colour->filled);
  // A reference to the live bitmap, not a copy: the second loop reads the filled pixels through
  // it.
  const platform::Surface& working = *region->bitmapData();
  // Stored row by row. The loop after the fill must walk in the same order, since it matches
  // pixels by a running index.
  std::vector<std::uint32_t> before;
  long painted = 0;
  for (int y = 0; y < working.height(); ++y) {
    for (int x = 0; x < working.width(); ++x) {
      before.push_back(working.getPixel(x, y));
      if (before.back() != 0) ++painted;
    }
  }
  ASSERT_GT(painted, 100) << "the strokes put glitter on the region";

  // Choosing the colour again finds enough glitter and completes the region at once.
  colour->autoFillPercentage = 1;
  // Colour 1 is still selected, so another colour is chosen first to make the next click a real
  // change of selection.
  clickOn(*b->colorPalette()->buttons()[1]);
  run(600);
  clickOn(*b->colorPalette()->buttons()[0]);
  ASSERT_TRUE(colour->filled);
  long kept = 0;
  long changed = 0;
  long filled = 0;
  std::size_t i = 0;
  for (int y = 0; y < working.height(); ++y) {
    for (int x = 0; x < working.width(); ++x, ++i) {
      const std::uint32_t now = working.getPixel(x, y);
      // A pixel that was 0 was unpainted, so any value there now comes from the fill. Every other
      // pixel must keep its exact value, alpha included.
      if (before[i] == 0) {
        if (now != 0) ++filled;
        continue;
      }
      (now == before[i] ? kept : changed) += 1;
    }
  }
  // Without this the case would also pass if the fill had done nothing.
  EXPECT_GT(filled, 0) << "the rest of the region is filled";
  EXPECT_EQ(changed, 0) << kept << " painted pixels kept, " << changed << " changed";
}

// The stages are 0.75, 1 and 1.35 times the 720 x 1280 design size (540 / 720 = 0.75, 972 / 720 =
// 1.35), so fractional scales are covered too. GoogleTest builds the test names from the first
// field, which must therefore be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardCompletionTest,
    ::testing::Values(
        CompletionCase{"spray720", 720, 1280, PaintingModes::SPRAY, 1, false, false},
        CompletionCase{"normal720", 720, 1280, PaintingModes::NORMAL, 1, false, false},
        CompletionCase{"picker972", 972, 1728, PaintingModes::SPRAY, 1, true, false},
        CompletionCase{"pickerNormal972", 972, 1728, PaintingModes::NORMAL, 1, true, false},
        CompletionCase{"zoomedPanned972", 972, 1728, PaintingModes::SPRAY, 1.6, true, false},
        CompletionCase{"layersSwitch972", 972, 1728, PaintingModes::SPRAY, 1, true, true},
        CompletionCase{"small540", 540, 960, PaintingModes::NORMAL, 1.3, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pimora
