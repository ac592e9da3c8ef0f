#include <gtest/gtest.h>

#include "app/utils/import/ImportTestSupport.h"
#include "utils/import/LineThreshold.h"
#include "utils/import/PieceFinder.h"

namespace pimora {
namespace {

using testing::box;
using testing::drawPage;
using testing::line;

struct PageCase {
  const char* what;
  std::function<void(cairo_t*)> draw;
  int pieces;
  int merged;
};

TEST(PieceFinder, CountsTheEnclosedAreasOfSimplePages) {
  // 400 x 300 pages: gaps up to 4 px close, pieces of 10 x 10 px or more are kept.
  const std::vector<PageCase> cases = {
      {"blank page", [](cairo_t*) {}, 0, 0},
      {"one box", [](cairo_t* cr) { box(cr, 50, 50, 300, 200); }, 1, 0},
      {"box split in three",
       [](cairo_t* cr) {
         box(cr, 50, 50, 300, 200);
         line(cr, 150, 50, 150, 250);
         line(cr, 250, 50, 250, 250);
       },
       3, 0},
      {"ring",
       [](cairo_t* cr) {
         cairo_arc(cr, 200, 150, 100, 0, 6.3);
         cairo_stroke(cr);
         cairo_arc(cr, 200, 150, 50, 0, 6.3);
         cairo_stroke(cr);
       },
       2, 0},
      {"an open U holds nothing",
       [](cairo_t* cr) {
         cairo_move_to(cr, 50, 50);
         cairo_line_to(cr, 50, 250);
         cairo_line_to(cr, 350, 250);
         cairo_line_to(cr, 350, 50);
         cairo_stroke(cr);
       },
       0, 0},
      {"a box with a speck too small to colour",
       [](cairo_t* cr) {
         box(cr, 50, 50, 300, 200);
         box(cr, 100, 100, 12, 12);
       },
       1, 1},
      {"a drawing running off the page",
       [](cairo_t* cr) {
         line(cr, 0, 150, 400, 150);
         box(cr, 150, 30, 100, 80);
       },
       1, 0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PieceFinder::Result result = PieceFinder::find(drawPage(400, 300, c.draw));
    EXPECT_EQ(result.count, c.pieces);
    EXPECT_EQ(result.merged, c.merged);
    ASSERT_EQ(result.areas.size(), static_cast<std::size_t>(c.pieces) + 1);
    for (int p = 2; p <= result.count; ++p)
      EXPECT_GE(result.areas[p - 1], result.areas[p]) << "largest first";
  }
}

TEST(PieceFinder, AGapUpToTheLimitKeepsTheAreasApartAndAWiderOneJoinsThem) {
  // Two rooms whose dividing wall has a gap of w px in a 400 px wide page (1 % = 4 px).
  struct Case {
    double gap;
    int pieces;
  };
  for (const Case c : {Case{2, 2}, Case{4, 2}, Case{20, 1}}) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    const auto page = drawPage(400, 300, [&](cairo_t* cr) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      box(cr, 40, 40, 320, 220);
      line(cr, 200, 40, 200, 150 - c.gap / 2);
      line(cr, 200, 150 + c.gap / 2, 200, 260);
    });
    const PieceFinder::Result result = PieceFinder::find(page);
    ASSERT_EQ(result.count, c.pieces);
    if (c.pieces != 2) continue;
    // No piece reaches across the wall: each room is one piece, all of it.
    const auto left = testing::labelsIn(result.pieces, 45, 45, 196, 255, result.count);
    const auto right = testing::labelsIn(result.pieces, 204, 45, 355, 255, result.count);
    for (int p = 1; p <= result.count; ++p)
      EXPECT_TRUE(left[p] == 0 || right[p] == 0) << "piece " << p << " leaks";
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 0);
    // The gap is shared, so both rooms keep about their own size.
    EXPECT_NEAR(static_cast<double>(result.areas[1]) / result.areas[2], 1.0, 0.02);
  }
}

TEST(PieceFinder, PiecesGrowBackToTheOriginalLines) {
  const auto page = drawPage(400, 300, [](cairo_t* cr) { box(cr, 50, 50, 300, 200); });
  const PieceFinder::Result result = PieceFinder::find(page);
  ASSERT_EQ(result.count, 1);
  // Every light pixel inside the box is the piece, right up to the line.
  int light = 0;
  for (int y = 52; y < 248; ++y)
    for (int x = 52; x < 348; ++x)
      if (!result.lines.at(x, y)) {
        ++light;
        EXPECT_EQ(result.pieces.at(x, y), 1) << x << "," << y;
      }
  EXPECT_EQ(result.areas[1], light);
  // Nothing outside the box, nothing on the line.
  EXPECT_EQ(result.pieces.at(10, 10), 0);
  EXPECT_EQ(result.pieces.at(50, 150), 0);
}

TEST(PieceFinder, CropToDrawingKeepsTheDrawingAndAMarginOfPaper) {
  // A 100 x 50 px drawing in the middle of a 1000 x 800 page: a 2 % margin is 20 px.
  const auto page = drawPage(1000, 800, [](cairo_t* cr) {
    cairo_set_line_width(cr, 2);
    box(cr, 451, 376, 98, 48);
  });
  const Mask cropped = PieceFinder::cropToDrawing(LineThreshold::findLines(page), 0.02);
  EXPECT_EQ(cropped.width, 100 + 2 * 20);
  EXPECT_EQ(cropped.height, 50 + 2 * 20);
  EXPECT_EQ(cropped.at(20, 20), 1) << "the box's corner, 20 px in";
  EXPECT_EQ(PieceFinder::findInLines(cropped, {}).count, 1);
  // At the page's edge the margin stops there; a page without lines stays whole.
  const auto edge = drawPage(400, 300, [](cairo_t* cr) { box(cr, 2, 2, 100, 100); });
  const Mask atEdge = PieceFinder::cropToDrawing(LineThreshold::findLines(edge), 0.02);
  EXPECT_EQ(atEdge.at(0, 0) + atEdge.at(1, 1), 1 + 1);
  const Mask blank(300, 200, 0);
  EXPECT_EQ(PieceFinder::cropToDrawing(blank, 0.02).width, 300);
}

TEST(LineThreshold, FindsSoftLinesOnUnevenGreyPaper) {
  // Paper darkening from 230 to 150 down the page, with pencil lines 60 below the paper.
  platform::GreyImage page(300, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const int paper = 230 - 80 * y / 299;
      const bool onLine = (x >= 100 && x < 104) || (y >= 200 && y < 204);
      page.at(x, y) = static_cast<std::uint8_t>(onLine ? paper - 60 : paper);
    }
  const Mask lines = LineThreshold::findLines(page);
  int wrong = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool onLine = (x >= 100 && x < 104) || (y >= 200 && y < 204);
      if (lines.at(x, y) != (onLine ? 1 : 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // A single level over the same page would take the dark bottom paper for ink.
  std::array<std::uint32_t, 256> histogram{};
  for (const std::uint8_t v : page.pixels) ++histogram[v];
  EXPECT_GT(LineThreshold::otsuLevel(histogram), 150);
}

TEST(LineThreshold, ABlankOrFaintlySpeckledSheetHasNoLines) {
  platform::GreyImage page(200, 200, 240);
  for (int i = 0; i < 200; i += 7) page.at(i, (i * 13) % 200) = 228;
  const Mask lines = LineThreshold::findLines(page);
  for (const std::uint8_t v : lines.cells) ASSERT_EQ(v, 0);
}

TEST(LineThreshold, OtsuSplitsTwoPeaksBetweenThem) {
  std::array<std::uint32_t, 256> histogram{};
  histogram[30] = 100;
  histogram[40] = 50;
  histogram[220] = 900;
  histogram[235] = 300;
  const int level = LineThreshold::otsuLevel(histogram);
  EXPECT_GE(level, 40);
  EXPECT_LT(level, 220);
  EXPECT_EQ(LineThreshold::otsuLevel(std::array<std::uint32_t, 256>{}), 0);
}

}  // namespace
}  // namespace pimora
