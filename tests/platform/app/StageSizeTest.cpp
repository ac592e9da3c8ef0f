/*
 * Checks the arithmetic between a display, the stage and the window. First come the functions that
 * choose sizes: the stage for a device, the portrait column inside a wide area, and the initial
 * window for a desktop. Viewport then fits a stage into a window and maps points back. The tables
 * need no real window, as FixedDevice simply reports the sizes it is given.
 */
#include <gtest/gtest.h>

#include "platform/app/SdlWindow.h"
#include "platform/app/StageSize.h"
#include "platform/app/Viewport.h"

namespace pimora::platform {
namespace {

// Each dimension takes the smaller of the two sizes, fractions are dropped, and the shorter side
// becomes the width. A full screen of 2340x1080 with 2200x1000 visible gives 2200x1000, turned to
// 1000x2200.
TEST(StageSize, PortraitFromTheSmallerOfFullScreenAndVisibleSizes) {
  struct Case {
    const char* what;
    Size fullScreen;
    Rect visible;
    Size stage;
  };
  const Case cases[] = {
      {"the headless display", {720, 1280}, {0, 0, 720, 1280}, {720, 1280}},
      {"system bars take height", {1080, 2340}, {0, 80, 1080, 2200}, {1080, 2200}},
      {"visible larger than full screen", {720, 1280}, {0, 0, 800, 1400}, {720, 1280}},
      {"landscape device", {2340, 1080}, {0, 0, 2340, 1080}, {1080, 2340}},
      {"landscape with a side bar", {2340, 1080}, {0, 0, 2200, 1000}, {1000, 2200}},
      {"fractions are truncated", {720.9, 1280.7}, {0, 0, 800, 1300}, {720, 1280}},
      {"square", {1000, 1000}, {0, 0, 1000, 1000}, {1000, 1000}},
  };
  for (const Case& c : cases) {
    FixedDevice device(c.fullScreen, c.visible);
    EXPECT_EQ(portraitStageSize(device), c.stage) << c.what;
  }
}

TEST(StageSize, AWideAreaShowsTheStageInACentredPortraitColumn) {
  struct Case {
    const char* what;
    Size area;
    Rect shown;
  };
  // An area wider than 9:16 keeps its height and is narrowed. For 1001x900 the width is 900 * 9 /
  // 16 = 506.25, cut to 506, and the left margin is 495 / 2 = 247.5, cut to 247. Narrower areas
  // are used whole.
  const Case cases[] = {
      {"exactly 9:16", {720, 1280}, {0, 0, 720, 1280}},
      {"taller than 9:16", {500, 1000}, {0, 0, 500, 1000}},
      {"landscape", {1280, 720}, {437, 0, 405, 720}},
      {"a little wider than 9:16", {600, 960}, {30, 0, 540, 960}},
      {"odd margins round down on the left", {1001, 900}, {247, 0, 506, 900}},
      {"square", {1000, 1000}, {219, 0, 562, 1000}},
      {"nothing yet", {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portraitArea(c.area), c.shown) << c.what;
    // A device whose visible area is that column gets a stage of the column's size.
    FixedDevice device(c.area, portraitArea(c.area));
    EXPECT_EQ(portraitStageSize(device), (Size{c.shown.width, c.shown.height})) << c.what;
  }
}

TEST(StageSize, WindowFitsTheUsableDesktopInPortrait) {
  struct Case {
    Rect usable;
    Size window;
  };
  // For 1920x1040 the height is 936 and the width 526.5, cut to 526. An empty desktop still gives
  // a window of 1x1.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {526, 936}},    // height-bound: 90 % of 1040, 9:16
      {{0, 27, 1080, 1893}, {957, 1703}},  // a portrait monitor, still height-bound
      {{0, 0, 800, 1893}, {720, 1280}},    // narrow: 90 % of the width binds
      {{0, 0, 400, 2000}, {360, 640}},     // tall and narrow
      {{0, 0, 0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    const Size s = portraitWindowSize(c.usable);
    EXPECT_EQ(s, c.window) << c.usable.width << "x" << c.usable.height;
    // The extra 1 lets the 1x1 result for an empty desktop pass.
    EXPECT_LE(s.width, c.usable.width * 0.9 + 1);
    EXPECT_LE(s.height, c.usable.height * 0.9 + 1);
  }
}

TEST(Viewport, LetterboxesAndMapsPointsBack) {
  struct Case {
    const char* what;
    Size window;
    Size output;
    Rect outputRect;
    Point windowPoint;
    Point stagePoint;
  };
  // In the wider window the scale is 640 / 1280 = 0.5, so the stage covers 360 pixels from x =
  // 320. Window point (500, 320) maps to (500 - 320) / 0.5 = 360 and 320 / 0.5 = 640. In the
  // high-density case points are in window units while the rectangle is in output pixels.
  const Case cases[] = {
      {"same size", {720, 1280}, {720, 1280}, {0, 0, 720, 1280}, {100, 200}, {100, 200}},
      {"wider window: bars left and right",
       {1000, 640},
       {1000, 640},
       {320, 0, 360, 640},
       {320 + 180, 320},
       {360, 640}},
      {"taller window: bars top and bottom",
       {360, 1000},
       {360, 1000},
       {0, 180, 360, 640},
       {0, 180},
       {0, 0}},
      {"high-density output", {360, 640}, {720, 1280}, {0, 0, 720, 1280}, {180, 320}, {360, 640}},
  };
  for (const Case& c : cases) {
    Viewport v;
    v.update({720, 1280}, c.window, c.output);
    EXPECT_EQ(v.outputRect(), c.outputRect) << c.what;
    const Point p = v.toStage(c.windowPoint);
    EXPECT_NEAR(p.x, c.stagePoint.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.stagePoint.y, 1e-9) << c.what;
  }
  Viewport v;
  v.update({720, 1280}, {1000, 640}, {1000, 640});
  // Touch positions are fractions of the window, bars included: 0.5 of 1000 is 500, which maps to
  // stage x 360.
  const Point touch = v.touchToStage(0.5, 1.0);
  EXPECT_NEAR(touch.x, 360, 1e-9);
  EXPECT_NEAR(touch.y, 1280, 1e-9);
}

}  // namespace
}  // namespace pimora::platform
