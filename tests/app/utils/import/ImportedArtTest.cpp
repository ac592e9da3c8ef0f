/*
 * Checks the way from a pixel mask to a finished picture. The tracer tests turn masks into SVG
 * path data and judge it by rendering it again or by reading its coordinates. The writer test runs
 * the longer chain: a page is drawn, its pieces are found and grouped by colour, and the SVG made
 * from them is saved, loaded as a picture and rendered. Colours are then compared at points
 * carried over from the page to the design area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/support/AppTestSupport.h"
#include "app/utils/import/ImportTestSupport.h"
#include "platform/art/SvgDocument.h"
#include "utils/assets/PictureArt.h"
#include "utils/import/ColourGrouping.h"
#include "utils/import/ImportedArtWriter.h"
#include "utils/import/PathTracer.h"
#include "utils/import/PieceAdjacency.h"

namespace pimora {
namespace {

using testing::box;
using testing::line;

TEST(PathTracer, TracesAMaskIntoAnOutlineThatCoversTheSamePixels) {
  // A square with a square hole and a disc beside it.
  Mask mask(200, 120, 0);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool square =
          x >= 10 && x < 90 && y >= 20 && y < 100 && !(x >= 35 && x < 65 && y >= 45 && y < 75);
      const bool disc = (x - 150) * (x - 150) + (y - 60) * (y - 60) < 35 * 35;
      mask.at(x, y) = square || disc ? 1 : 0;
    }
  // Scale 1 without an offset keeps the mask's own coordinates, so the drawing can be compared
  // with the mask pixel by pixel.
  const auto d = PathTracer::trace(mask, PathTracer::Placement{1, 0, 0});
  ASSERT_TRUE(d);
  ASSERT_FALSE(d->empty());
  platform::SvgDocument svg;
  // The even-odd rule leaves the hole unfilled whichever way round its outline runs.
  ASSERT_TRUE(
      svg.loadString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"120\">"
                     "<path fill-rule=\"evenodd\" fill=\"#000\" d=\"" +
                     *d + "\"/></svg>"));
  platform::Surface drawn(200, 120);
  ASSERT_TRUE(svg.renderDocument(drawn, 1));
  // The mask has 80 * 80 - 30 * 30 = 5500 pixels in the square and about 3850 in the disc, so the
  // limit of set / 50 lets roughly 187 pixels differ.
  int differ = 0, set = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      // A smoothed edge pixel counts as inked from about half cover on.
      const bool inked = (drawn.getPixel(x, y) >> 24) >= 128;
      set += mask.at(x, y);
      differ += inked != (mask.at(x, y) == 1);
    }
  // Only the smoothed outline's edge pixels may differ.
  EXPECT_LT(differ, set / 50) << differ << " of " << set;
  // An empty mask is a success with an empty path. The fallback "x" makes a failed trace fail here
  // too, instead of passing for an empty one.
  EXPECT_EQ(PathTracer::trace(Mask(10, 10, 0), {}).value_or("x"), "");
}

TEST(PathTracer, PlacementScalesAndMovesThePoints) {
  Mask mask(40, 40, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 30; ++x) mask.at(x, y) = 1;
  // The far edges are exclusive: the last set column is 29 and x1 is 30.
  const PathTracer::Box b = PathTracer::boundsOf(mask);
  EXPECT_EQ(b.x0, 10);
  EXPECT_EQ(b.y0, 10);
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 20);
  // The offset is taken off after scaling: x = 10 gives 10 * 2 - 20 = 0 and x = 30 gives 40.
  const auto d = PathTracer::trace(mask, PathTracer::Placement{2, 20, 20});
  ASSERT_TRUE(d);
  // Every coordinate lands in the moved, doubled box: x 0..40, y 0..20. Points are written
  // "x,y" after a command letter or a space.
  int points = 0;
  const char* p = d->c_str();
  while (*p) {
    if (*p == '-' || (*p >= '0' && *p <= '9')) {
      char* end = nullptr;
      const double x = std::strtod(p, &end);
      ASSERT_EQ(*end, ',') << *d;
      const double y = std::strtod(end + 1, &end);
      // Half a unit of slack leaves room for the smoothing of the outline.
      EXPECT_GE(x, -0.5);
      EXPECT_LE(x, 40.5);
      EXPECT_GE(y, -0.5);
      EXPECT_LE(y, 20.5);
      ++points;
      p = end;
    } else {
      ++p;
    }
  }
  // Without this check a path in which the scan met no numbers would pass.
  EXPECT_GT(points, 3);
}

class ImportedArtWriterTest : public testing::AppTest {};

TEST_F(ImportedArtWriterTest, WritesAPictureTheBoardReadsWithOneRegionPerColourInPaletteOrder) {
  // Four boxes in a row: neighbours get different colours, so there are at least two groups.
  const auto page = testing::drawPage(500, 200, [](cairo_t* cr) {
    box(cr, 20, 40, 460, 120);
    line(cr, 140, 40, 140, 160);
    line(cr, 250, 40, 250, 160);
    line(cr, 370, 40, 370, 160);
  });
  const PieceFinder::Result found = PieceFinder::find(page);
  ASSERT_EQ(found.count, 4);
  const auto neighbours = PieceAdjacency::find(found.pieces, found.count, 12);
  int groups = 0;
  // Four boxes with a limit of three groups, so one region has to hold two separate boxes.
  const std::vector<int> group = ColourGrouping::assign(found.areas, neighbours, 3, groups);
  ASSERT_EQ(groups, 3);
  const std::vector<std::uint32_t> colours = {0xF06B9A, 0x4CCBD2, 0xF9D648};
  const auto svg = ImportedArtWriter::write(found, group, groups, colours);
  ASSERT_TRUE(svg);

  testing::TempDir dir;
  const auto file = dir.path() / "Boxes.svg";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load below reads it.
  std::ofstream(file) << *svg;
  PictureArt art;
  std::string error;
  ASSERT_TRUE(art.load(file, error)) << error;
  ASSERT_EQ(art.regionCount(), groups);
  EXPECT_EQ(art.children().front().name, "preview");
  EXPECT_EQ(art.children().back().name, "top");
  // Regions count from 1 and groups from 0, so "colour1" belongs to group 0.
  for (int c = 1; c <= groups; ++c) {
    EXPECT_EQ(art.region(c).name, "colour" + std::to_string(c));
    EXPECT_FALSE(art.region(c).artId.empty());
    EXPECT_GE(art.region(c).position.x, 0);
    EXPECT_GE(art.region(c).position.y, 0);
  }
  EXPECT_EQ(art.contentBounds().width, ImportedArtWriter::DESIGN_WIDTH);
  EXPECT_EQ(art.contentBounds().height, ImportedArtWriter::DESIGN_HEIGHT);

  // Drawn whole, each piece shows its group's colour where it lies on the page.
  platform::Surface drawn(static_cast<int>(ImportedArtWriter::DESIGN_WIDTH),
                          static_cast<int>(ImportedArtWriter::DESIGN_HEIGHT));
  ASSERT_TRUE(art.document().renderDocument(drawn, 1));
  const double s = ImportedArtWriter::designScale(500, 200);
  // The scaled page sits centred in the design area: half of the space left over on each axis,
  // rounded to a whole unit, is the offset of its corner.
  const double ox = std::round((ImportedArtWriter::DESIGN_WIDTH - 500 * s) / 2);
  const double oy = std::round((ImportedArtWriter::DESIGN_HEIGHT - 200 * s) / 2);
  // The points are the middles of the boxes, well clear of the lines: the first spans x = 20 to
  // 140, so its middle is 80.
  for (const auto& [x, y] :
       {std::pair{80, 100}, std::pair{195, 100}, std::pair{310, 100}, std::pair{425, 100}}) {
    const int piece = found.pieces.at(x, y);
    ASSERT_GT(piece, 0);
    const std::uint32_t px =
        drawn.getPixel(static_cast<int>(ox + x * s), static_cast<int>(oy + y * s));
    // The alpha byte is masked off because the colour list holds plain RGB values.
    EXPECT_EQ(px & 0xFFFFFF, colours[group[piece]]) << x << "," << y;
  }
  // The lines are drawn dark, the paper white.
  EXPECT_EQ(
      drawn.getPixel(static_cast<int>(ox + 140 * s), static_cast<int>(oy + 100 * s)) & 0xFFFFFF,
      0x25343Au);
  EXPECT_EQ(drawn.getPixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace pimora
