/*
 * Runs the outer glow and drop shadow filters on small blue or white shapes and checks the pixels
 * that come back. The glow keeps the size of its input, so those tests look for colour beside the
 * shape and for clear pixels just past its reach. The shadow may grow the surface, so its result
 * carries an origin, and the tests subtract that origin to turn source coordinates into result
 * coordinates. Reach is blur times passes in both filters, and the expected sizes and positions
 * follow from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/raster/SurfaceOps.h"
#include "support/ImageCompare.h"

namespace pimora::platform {
namespace {

using test::imagesMatch;

constexpr std::uint32_t kBlue = 0xFF0000FF;

// A size x size canvas with an opaque blue square of side `side` in the middle.
Surface squareOn(int size, int side) {
  Surface s(size, size);
  // With size 20 and side 8 this is 6, so the square covers 6..13; an odd difference would round
  // towards the top left.
  const int at = (size - side) / 2;
  s.fillRect(Rect{double(at), double(at), double(side), double(side)}, kBlue);
  return s;
}

std::uint32_t alphaOf(std::uint32_t argb) { return argb >> 24; }

TEST(OuterGlowTest, ColoursARingOutsideAndLeavesTheShape) {
  const Surface src = squareOn(20, 8);  // square at 6..13
  const Surface out = outerGlow(src, 0xFF0000, 0.5, 1, 1, 8, 2);
  ASSERT_EQ(out.width(), 20);
  ASSERT_EQ(out.height(), 20);
  for (int y = 6; y < 14; ++y) {
    for (int x = 6; x < 14; ++x) ASSERT_EQ(out.getPixel(x, y), kBlue) << x << "," << y;
  }
  // Beside each side and at a corner: red, no more opaque than the glow's alpha.
  for (const Point p : {Point{5, 9}, Point{14, 9}, Point{9, 5}, Point{9, 14}, Point{5, 5}}) {
    const std::uint32_t px = out.getPixel(int(p.x), int(p.y));
    EXPECT_GT(alphaOf(px), 0u) << p.x << "," << p.y;
    // An alpha of 0.5 is 127.5 of 255, so 128 is the ceiling even though the strength of 8
    // multiplies the glow.
    EXPECT_LE(alphaOf(px), 128u) << p.x << "," << p.y;
    // getPixel gives straight colour, so a faint red still reads as full 0xFF0000 here.
    EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u) << p.x << "," << p.y;
  }
  // The reach is 2, so the glow ends at column and row 4, well short of these points.
  EXPECT_EQ(out.getPixel(1, 1), 0u);
  EXPECT_EQ(out.getPixel(0, 9), 0u);
}

TEST(OuterGlowTest, ReachesBlurTimesPassesPixels) {
  const struct {
    int blur;
    int passes;
  } cases[] = {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}};
  // The margin of 14 exceeds the largest reach tested, 6, so the surface edge cuts no glow off.
  const Surface src = squareOn(40, 12);  // square at 14..25
  for (const auto& c : cases) {
    SCOPED_TRACE("blur " + std::to_string(c.blur) + " passes " + std::to_string(c.passes));
    const Surface out = outerGlow(src, 0xFF0000, 0.5, c.blur, c.blur, 8, c.passes);
    // Blur 3 with 2 passes reaches 6: column 8 is the last one lit on the left and column 7 is
    // clear, while row 31 is lit below and row 32 is clear.
    const int reach = c.blur * c.passes;
    EXPECT_GT(alphaOf(out.getPixel(14 - reach, 20)), 0u);
    EXPECT_EQ(out.getPixel(14 - reach - 1, 20), 0u);
    EXPECT_GT(alphaOf(out.getPixel(20, 25 + reach)), 0u);
    EXPECT_EQ(out.getPixel(20, 25 + reach + 1), 0u);
  }
}

TEST(OuterGlowTest, GlowsUnderSemiTransparentPixelsAndCutsAtTheEdges) {
  Surface src(6, 6);
  src.fillRect(Rect{0, 0, 2, 6}, kBlue);  // touches the left edge
  src.setPixel(2, 2, 0x400000FF);         // faint pixel beside the shape
  const Surface out = outerGlow(src, 0x00FF00, 1.0, 1, 1, 4, 1);
  ASSERT_EQ(out.width(), 6);
  EXPECT_EQ(out.getPixel(0, 3), kBlue);
  // The glow is laid under the faint pixel, so the two add up to more than its own 0x40.
  EXPECT_GT(alphaOf(out.getPixel(2, 2)), 0x40u);
  EXPECT_GT(alphaOf(out.getPixel(2, 4)), 0u);
  EXPECT_EQ(out.getPixel(5, 4), 0u);
}

TEST(OuterGlowTest, NoGlowGivesTheSourceBack) {
  const Surface src = squareOn(10, 4);
  EXPECT_TRUE(imagesMatch(outerGlow(src, 0xFF0000, 0, 2, 2, 8), src, 0, "glow-alpha0"));
  EXPECT_TRUE(imagesMatch(outerGlow(src, 0xFF0000, 1, 2, 2, 0), src, 0, "glow-strength0"));
  EXPECT_TRUE(outerGlow(Surface(), 0xFF0000, 1, 2, 2, 8).empty());
}

TEST(DropShadowTest, PlacesTheShadowAndGrowsTheSurface) {
  // For "left, blurred" the shadow moves to x -3..0 and the reach of 1 widens it to x -4..1, y
  // -1..4. Joined with the source at 0..3 that gives origin (-4, -1) and size 8 x 6.
  const struct {
    const char* name;
    double distance;
    double angle;
    int blur;
    int passes;
    int originX, originY, width, height;
  } cases[] = {
      {"down, sharp", 4, 90, 0, 2, 0, 0, 4, 8},
      {"left, blurred", 3, 180, 1, 1, -4, -1, 8, 6},
      {"under, blurred", 0, 45, 2, 2, -4, -4, 12, 12},
      {"down right", 2.9, 45, 0, 1, 0, 0, 6, 6},
  };
  const Surface src = Surface::filled(4, 4, 0xFFFFFFFF);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacedSurface r =
        dropShadow(src, c.distance, c.angle, 0x000000, 0.5, c.blur, c.blur, 1, c.passes);
    EXPECT_EQ(r.originX, c.originX);
    EXPECT_EQ(r.originY, c.originY);
    EXPECT_EQ(r.surface.width(), c.width);
    EXPECT_EQ(r.surface.height(), c.height);
    // The source sits whole on top of its shadow.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        ASSERT_EQ(r.surface.getPixel(x - r.originX, y - r.originY), 0xFFFFFFFFu) << x << "," << y;
      }
    }
  }
}

TEST(DropShadowTest, SharpShadowIsTheShapeInTheShadowColour) {
  const PlacedSurface r =
      dropShadow(Surface::filled(4, 4, 0xFFFFFFFF), 4, 90, 0x102030, 0.5, 0, 0, 1);
  Surface expected(4, 8);
  expected.fillRect(Rect{0, 0, 4, 4}, 0xFFFFFFFF);
  // The shadow drops by exactly the height of the shape, so rows 4 to 7 show it uncovered.
  expected.fillRect(Rect{0, 4, 4, 4}, 0x80102030);
  EXPECT_TRUE(imagesMatch(r.surface, expected, 1, "shadow-sharp"));
}

TEST(DropShadowTest, BlurredShadowFadesOutwards) {
  const PlacedSurface r = dropShadow(Surface::filled(4, 4, 0xFFFFFFFF), 3, 180, 0, 0.5, 1, 1, 1, 1);
  // In src coordinates the shadow square spans x -3..0; (-2, 1) lies fully inside it.
  const auto at = [&r](int x, int y) { return r.surface.getPixel(x - r.originX, y - r.originY); };
  EXPECT_NEAR(double(alphaOf(at(-2, 1))), 128, 1);
  EXPECT_GT(alphaOf(at(-4, 1)), 0u);
  EXPECT_LT(alphaOf(at(-4, 1)), alphaOf(at(-3, 1)));
  EXPECT_LT(alphaOf(at(-4, -1)), alphaOf(at(-4, 1)));  // a corner fades faster than a side
  EXPECT_EQ(at(2, -1), 0u);                            // beyond the blur and beside src
}

}  // namespace
}  // namespace pimora::platform
