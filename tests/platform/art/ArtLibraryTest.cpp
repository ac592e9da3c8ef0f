/*
 * Checks that art pieces can be found by name in a folder, built as clip trees, measured, and
 * drawn to a surface at a given scale. Each test makes its own ArtLibrary, so documents, rasters
 * and logged failures kept by one test cannot reach the next. Results are judged from outside: by
 * sizes, by sampled pixels, and by what lands on stderr while it is captured. Most tests read the
 * small fixtures; the last one reads a real background from the assets folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/art/ArtLibrary.h"
#include "platform/art/SvgDocument.h"

namespace pimora::platform {
namespace {

int countLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Compares the four 8-bit channels one by one, alpha included, and the limit itself still passes.
// Red 0x2A against 0x1E differs by 12, so it is accepted at tolerance 12 and refused at 11.
bool near(std::uint32_t argb, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((argb >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST(ArtLibrary, CreatesPiecesFromTheFolder) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  EXPECT_TRUE(library.has("piece"));
  const ClipPtr a = library.create("piece");
  const ClipPtr b = library.create("piece");
  // Stops the test here on a null piece, since the lines below dereference it.
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b) << "each call makes a new tree";
  EXPECT_EQ(a->name(), "piece");
  EXPECT_TRUE(a->getChildByName("switch"));
  EXPECT_EQ(library.size("piece"), (Size{200, 100}));
  // The parsed document is kept and shared.
  EXPECT_EQ(library.documentOf("piece"), library.documentOf("piece"));
}

TEST(ArtLibrary, RenderRoundsTheScaledSizeUp) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  struct Case {
    double scale;
    int width, height;
  };
  // The 0.333 case tells rounding up from rounding to nearest: 100 * 0.333 = 33.3 must give 34,
  // and 200 * 0.333 = 66.6 gives 67.
  const Case cases[] = {{1, 200, 100}, {0.5, 100, 50}, {0.333, 67, 34}, {1.5, 300, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const Surface s = library.render("piece", c.scale);
    EXPECT_EQ(s.width(), c.width);
    EXPECT_EQ(s.height(), c.height);
  }
  const Surface s = library.render("piece", 2);
  // At scale 2 this pixel is document point (40, 30), the middle of the 40 x 40 disc placed at
  // (20, 10).
  EXPECT_EQ(s.getPixel(80, 60), 0xFFFFFFFFu);  // body's white disc
  EXPECT_TRUE(library.render("piece", 0).empty());
}

TEST(ArtLibrary, KeptRastersAreCopiesOfOneDrawingPerScale) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  for (const double scale : {1.0, 0.5, 2.0}) {
    SCOPED_TRACE(scale);
    const Surface drawn = library.render("piece", scale);
    Surface first = library.renderKept("piece", scale);
    ASSERT_EQ(first.width(), drawn.width());
    ASSERT_EQ(first.height(), drawn.height());
    // Every seventh pixel each way is compared; at scale 2 that is 58 x 29 samples of a 400 x 200
    // raster.
    for (int y = 0; y < drawn.height(); y += 7) {
      for (int x = 0; x < drawn.width(); x += 7) {
        ASSERT_EQ(first.getPixel(x, y), drawn.getPixel(x, y)) << x << "," << y;
      }
    }
    // Each call hands out a copy: changing one leaves the kept raster as drawn.
    first.fillRect(Rect{0, 0, 10, 10}, 0xFF123456);
    // Pixel (5, 5) lies inside the 10 x 10 fill above, so a raster shared with the caller would
    // show 0xFF123456 here.
    const Surface second = library.renderKept("piece", scale);
    EXPECT_EQ(second.getPixel(5, 5), drawn.getPixel(5, 5));
  }
  EXPECT_TRUE(library.renderKept("missing", 1).empty());
}

TEST(ArtLibrary, AKeptRasterIsOpaqueInAnAreaOnlyWhereEveryPixelIs) {
  // offset.svg: a blue square at (0, 0) and a red one at (50, 50) on a transparent page.
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  struct Case {
    double scale;
    PixelRect area;
    bool opaque;
  };
  // Areas count raster pixels, not document units: the red square's (50, 50, 10, 10) becomes (100,
  // 100, 20, 20) at scale 2. A width of 21 takes in one transparent column and must turn the
  // answer to false.
  const Case cases[] = {
      {1, {0, 0, 20, 20}, true},     {1, {0, 0, 21, 20}, false},
      {1, {50, 50, 10, 10}, true},   {2, {100, 100, 20, 20}, true},
      {2, {100, 100, 21, 20}, false}, {1, {95, 95, 10, 10}, false},  // beyond the raster
      {1, {0, 0, 20, 20}, true},     // asked again: the same answer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(library.keptIsOpaque("offset", c.scale, c.area), c.opaque)
        << c.scale << " " << c.area.x << "," << c.area.y << " " << c.area.width << "x"
        << c.area.height;
  }
  EXPECT_FALSE(library.keptIsOpaque("missing", 1, {0, 0, 1, 1}));
}

TEST(ArtLibrary, MissingAndBrokenPiecesLogOnceAndGiveNothing) {
  ArtLibrary library(PIMORA_TEST_FIXTURES "/art");
  // "../art/piece" leads back to a fixture that exists, yet it must be refused like a missing one:
  // a name may not step out of the folder.
  for (const char* piece : {"NoSuchPiece", "malformed", "../art/piece", ""}) {
    SCOPED_TRACE(piece);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(library.create(piece));
    EXPECT_EQ(library.size(piece), (Size{}));
    EXPECT_TRUE(library.render(piece, 1).empty());
    EXPECT_FALSE(library.has(piece));
    EXPECT_FALSE(library.create(piece));
    const std::string log = testing::internal::GetCapturedStderr();
    // One line for the whole run of calls above, not one per call, so the failure has to be
    // remembered after the first create().
    EXPECT_EQ(countLines(log), 1) << log;
  }
  // Only asking about a piece that is not there stays quiet.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(library.has("Elsewhere"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ArtLibrary, BackgroundIsADarkTealCover) {
  ArtLibrary library(PIMORA_TEST_ASSETS "/art/ui");
  ASSERT_TRUE(library.has("Bkgn"));
  EXPECT_EQ(library.size("Bkgn"), (Size{720, 1280}));
  const Surface s = library.render("Bkgn", 0.5);
  ASSERT_EQ(s.width(), 360);
  ASSERT_EQ(s.height(), 640);
  // Opaque everywhere and close to the app's ground colour, lighter nowhere
  // near white: it sits behind everything.
  long r = 0, g = 0, b = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.getPixel(x, y);
      // A fatal check, so a transparent background stops at its first bad pixel instead of
      // reporting up to 230,400 of them.
      ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
      r += (p >> 16) & 0xFF;
      g += (p >> 8) & 0xFF;
      b += p & 0xFF;
    }
  }
  // Matches the size asserted above. A channel sum reaches at most 230,400 * 255 = 58,752,000,
  // which fits even a 32-bit long.
  const long n = 360L * 640L;
  // Each mean is at most 255, so the shifted channels cannot run into each other; << binds tighter
  // than |.
  EXPECT_TRUE(near(0xFF000000u | static_cast<std::uint32_t>((r / n) << 16 | (g / n) << 8 | b / n),
                   0xFF1E2C31u, 12));
  // Four points one pixel in from the corners, and the centre. Single pixels get a wider tolerance
  // than the mean, 18 against 12, which leaves room for shading.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{358, 1}, std::pair{1, 638},
                             std::pair{358, 638}, std::pair{180, 320}}) {
    EXPECT_TRUE(near(s.getPixel(x, y), 0xFF1E2C31u, 18))
        << x << "," << y << " " << std::hex << s.getPixel(x, y);
  }
  // It loads as a piece too.
  const ClipPtr node = library.create("Bkgn");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->name(), "Bkgn");
}

}  // namespace
}  // namespace pimora::platform
