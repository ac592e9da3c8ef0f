/*
 * Checks the pixel operations on surfaces: shared views, plain and masked copies, pixel counts,
 * pattern fills, transformed drawing and clearing under a mask. Many tests draw once with the
 * operation and once pixel by pixel with setPixel or fillRect, then compare the two images.
 * Colours passed to setPixel, fillRect and filled are straight ARGB, while row() exposes the
 * premultiplied words, so expectations read through row() differ from the colours put in.
 * Tolerance 0 is used where a result must be exact and 1 where rounding may differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Random.h"
#include "platform/raster/SurfaceOps.h"
#include "support/ImageCompare.h"

namespace pimora::platform {
namespace {

using test::imagesMatch;

// A w x h opaque surface whose pixel (x, y) is 0xFF0000yx-like: unique and easy to read back.
Surface numbered(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    // Pixel (4, 3) becomes 0xFF004314: green is 0x40 + 3 and blue is 0x10 + 4. The pixels are
    // opaque, so premultiplying does not alter them.
    for (int x = 0; x < w; ++x) s.setPixel(x, y, 0xFF000000u | ((0x40u + y) << 8) | (0x10u + x));
  }
  return s;
}

TEST(ViewOfTest, SharesThePartsPixelsAndKeepsThemAlive) {
  // Declared outside the block so that it outlives the source it looks into.
  Surface view;
  {
    Surface source = numbered(6, 5);
    view = viewOf(source, 2, 1, 3, 3);
    ASSERT_EQ(view.width(), 3);
    ASSERT_EQ(view.height(), 3);
    EXPECT_EQ(view.getPixel(0, 0), source.getPixel(2, 1));
    EXPECT_EQ(view.getPixel(2, 2), source.getPixel(4, 3));
    // Drawn through either, seen in both.
    source.setPixel(3, 2, 0xFF112233);
    // The view starts at (2, 1), so source pixel (3, 2) is its pixel (1, 1).
    EXPECT_EQ(view.getPixel(1, 1), 0xFF112233u);
    view.setPixel(0, 2, 0xFF445566);
    EXPECT_EQ(source.getPixel(2, 3), 0xFF445566u);
  }
  // The source is gone; its pixels are not.
  EXPECT_EQ(view.getPixel(2, 0), numbered(6, 5).getPixel(4, 1));
}

TEST(ViewOfTest, APartNotInsideTheSourceGivesNoView) {
  const Surface source = numbered(6, 5);
  // Parts that stick out are refused and not trimmed: {5, 0, 2, 2} would end at column 7 of a
  // source 6 wide. A zero width or height gives no view either.
  const int parts[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {5, 0, 2, 2}, {0, 4, 2, 2}, {0, 0, 0, 2},
                          {0, 0, 2, 0},  {0, 0, 7, 5}};
  for (const auto& part : parts) {
    EXPECT_TRUE(viewOf(source, part[0], part[1], part[2], part[3]).empty())
        << part[0] << "," << part[1] << " " << part[2] << "x" << part[3];
  }
  EXPECT_TRUE(viewOf(Surface(), 0, 0, 1, 1).empty());
  EXPECT_FALSE(viewOf(source, 0, 0, 6, 5).empty());
}

// Where the top left corner of the source lands in the destination.
struct ClipCase {
  const char* name;
  int x;
  int y;
};

TEST(CopyOverTest, ClipsAtEveryEdge) {
  const ClipCase cases[] = {
      {"inside", 2, 2},    {"left", -2, 1},      {"right", 6, 2},        {"top", 3, -2},
      {"bottom", 1, 4},    {"top left", -2, -1}, {"bottom right", 7, 5}, {"far left", -3, 0},
      {"far right", 8, 0}, {"far above", 0, -3}, {"far below", 0, 6},    {"huge", 2147483000, 0},
  };
  const Surface src = numbered(3, 3);
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface dst = Surface::filled(8, 6, 0xFF808080);
    copyOver(src, dst, c.x, c.y);
    Surface expected = Surface::filled(8, 6, 0xFF808080);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        const long long px = static_cast<long long>(c.x) + x;
        // Only the right and top edges are filtered here, the right one before narrowing to int.
        // For the left and bottom the expected image relies on setPixel ignoring coordinates
        // outside the surface.
        if (px < 8 && c.y + y >= 0) expected.setPixel(int(px), c.y + y, src.getPixel(x, y));
      }
    }
    EXPECT_TRUE(imagesMatch(dst, expected, 0, std::string("copyOver-") + c.name));
  }
}

TEST(CopyOverTest, BlendsSourceOver) {
  Surface dst = Surface::filled(2, 1, 0xFF0000FF);
  dst.setPixel(1, 0, 0);
  copyOver(Surface::filled(2, 1, 0x80FF0000), dst, 0, 0);
  // Half red over blue keeps half the blue; over nothing it stays half red.
  EXPECT_EQ(dst.row(0)[0], 0xFF80007Fu);
  EXPECT_EQ(dst.row(0)[1], 0x80800000u);
}

TEST(CopyOverTest, EmptySurfacesAreNoOps) {
  Surface dst = Surface::filled(2, 2, 0xFF0000FF);
  copyOver(Surface(), dst, 0, 0);
  Surface empty;
  copyOver(Surface::filled(2, 2, 0xFFFFFFFF), empty, 0, 0);
  copyOverMasked(Surface(), dst, 0, 0, dst);
  // An empty mask covers nothing, so nothing may be drawn; it does not mean "no mask".
  copyOverMasked(Surface::filled(2, 2, 0xFFFFFFFF), dst, 0, 0, Surface());
  EXPECT_TRUE(imagesMatch(dst, Surface::filled(2, 2, 0xFF0000FF), 0, "copyOver-empty"));
}

// A 6 x 4 mask: columns 0-2 opaque, column 3 half, columns 4-5 clear.
Surface halfMask() {
  // Only the alpha of a mask matters, which is why black serves as well as any colour.
  Surface mask = Surface::filled(6, 4, 0xFF000000);
  mask.fillRect(Rect{3, 0, 1, 4}, 0x80000000);
  mask.fillRect(Rect{4, 0, 2, 4}, 0);
  return mask;
}

TEST(CopyOverMaskedTest, KeepsOnlyWhatTheMaskCovers) {
  const Surface mask = halfMask();
  const Surface red = Surface::filled(4, 2, 0xFFFF0000);
  Surface dst = Surface::filled(6, 4, 0xFF0000FF);
  copyOverMasked(red, dst, 1, 1, mask);
  Surface expected = Surface::filled(6, 4, 0xFF0000FF);
  // The source covers columns 1 to 4. The mask passes columns 1 and 2 whole, column 3 by half and
  // column 4 not at all.
  expected.fillRect(Rect{1, 1, 2, 2}, 0xFFFF0000);
  expected.fillRect(Rect{3, 1, 1, 2}, 0xFF80007F);  // half red over blue
  EXPECT_TRUE(imagesMatch(dst, expected, 0, "masked-half"));
}

TEST(CopyOverMaskedTest, MaskFollowsDestinationAndClips) {
  // The source hangs over the left and bottom edges; the mask is aligned with dst, not src.
  const Surface mask = halfMask();
  Surface dst(6, 4);
  // At x -2 the source spans columns -2..5, and at y 2 it spans rows 2..4 of a surface with rows
  // 0..3. Aligned with the source instead, the mask's half column would land at column 1 and not
  // 3.
  copyOverMasked(Surface::filled(8, 3, 0xFFFFFFFF), dst, -2, 2, mask);
  Surface expected(6, 4);
  expected.fillRect(Rect{0, 2, 3, 2}, 0xFFFFFFFF);
  expected.fillRect(Rect{3, 2, 1, 2}, 0x80FFFFFF);
  EXPECT_TRUE(imagesMatch(dst, expected, 0, "masked-clipped"));
}

TEST(CopyOverMaskedTest, OutsideASmallerMaskNothingIsDrawn) {
  const Surface mask = Surface::filled(2, 2, 0xFF000000);
  Surface dst(4, 4);
  copyOverMasked(Surface::filled(4, 4, 0xFF00FF00), dst, 0, 0, mask);
  // Pixels beyond the mask count as uncovered, so only its 2 x 2 area gets through.
  EXPECT_EQ(countSetPixels(dst), 4u);
  EXPECT_EQ(dst.getPixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(dst.getPixel(2, 2), 0u);
}

// Random valid premultiplied pixels, alpha 0, 255 or in between.
Surface randomPixels(int w, int h, std::uint64_t seed) {
  Random random(seed);
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The three kinds are equally likely, so clear, opaque and partial pixels all turn up often
      // and meet in the blends.
      const int kind = random.nextInt(3);
      const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + random.nextInt(254);
      auto c = [&] { return static_cast<std::uint32_t>(random.nextInt(int(a) + 1)); };
      s.row(y)[x] = (a << 24) | (c() << 16) | (c() << 8) | c();
    }
  }
  s.markDirty();
  return s;
}

// Small copies take a plain loop and large ones pixman: copying tile by tile must give
// exactly what one large copy gives.
TEST(CopyOverMaskedTest, SmallAndLargeCopiesAgreeExactly) {
  const Surface src = randomPixels(24, 20, 1);
  const Surface mask = randomPixels(30, 26, 2);
  const Surface background = randomPixels(30, 26, 3);
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "plain");
    Surface whole = background.clone();
    Surface tiled = background.clone();
    auto copy = [&](const Surface& s, Surface& d, int x, int y) {
      masked ? copyOverMasked(s, d, x, y, mask) : copyOver(s, d, x, y);
    };
    // At (9, -3) the source overhangs the top by 3 rows and the right edge by 3 columns, so
    // clipping is compared as well.
    copy(src, whole, 9, -3);
    // The tiles do not overlap, so every destination pixel is blended once, as in the whole copy.
    // Overlapping tiles would blend some pixels twice and the images would differ.
    for (int ty = 0; ty < 20; ty += 4) {
      for (int tx = 0; tx < 24; tx += 4) {
        Surface tile(4, 4);
        for (int y = 0; y < 4; ++y) {
          for (int x = 0; x < 4; ++x) tile.row(y)[x] = src.row(ty + y)[tx + x];
        }
        // Needed after writing through row(), before the tile is used as a source.
        tile.markDirty();
        copy(tile, tiled, 9 + tx, -3 + ty);
      }
    }
    EXPECT_TRUE(imagesMatch(tiled, whole, 0, masked ? "paths-masked" : "paths-plain"));
  }
}

TEST(CountTest, CountsSetAndCoveredPixels) {
  Surface a(10, 8);
  a.fillRect(Rect{0, 0, 5, 8}, 0xFF112233);  // 40 pixels
  a.setPixel(9, 7, 0x01000000);              // faint still counts
  Surface b(10, 8);
  b.fillRect(Rect{3, 2, 7, 2}, 0x40FFFFFF);  // 14 pixels, 4 of them over a
  b.setPixel(9, 7, 0xFF000000);
  EXPECT_EQ(countSetPixels(a), 41u);
  EXPECT_EQ(countSetPixels(b), 15u);
  // The 4 shared rectangle pixels, columns 3 and 4 in rows 2 and 3, plus the corner (9, 7).
  EXPECT_EQ(countCoveredPixels(a, b), 5u);
  EXPECT_EQ(countCoveredPixels(b, a), 5u);
  EXPECT_EQ(countSetPixels(Surface()), 0u);
  EXPECT_EQ(countCoveredPixels(a, Surface()), 0u);
}

// Rows are scanned several pixels at a time with a scalar tail: widths around the block size.
TEST(CountTest, AgreesWithPixelByPixelCountsAtAnyWidth) {
  for (int w : {1, 3, 4, 5, 7, 8, 9, 31, 33}) {
    SCOPED_TRACE("width " + std::to_string(w));
    const Surface a = randomPixels(w, 5, 10 + w);
    // Two columns wider and one row taller than a, so the overlap is the whole of a and the row
    // lengths differ.
    const Surface b = randomPixels(w + 2, 6, 20 + w);
    std::size_t set = 0;
    std::size_t covered = 0;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < w; ++x) {
        set += a.getPixel(x, y) != 0;
        covered += a.getPixel(x, y) != 0 && b.getPixel(x, y) != 0;
      }
    }
    EXPECT_EQ(countSetPixels(a), set);
    EXPECT_EQ(countCoveredPixels(a, b), covered);
    // Guards against a pass by accident, where both counts are 0.
    EXPECT_GT(covered, 0u);
  }
}

TEST(CountTest, DifferentSizesCountTheOverlap) {
  const Surface big = Surface::filled(10, 10, 0xFFFFFFFF);
  Surface small(4, 12);
  small.fillRect(Rect{0, 0, 4, 12}, 0xFF000000);
  // The overlap is 4 columns by 10 rows, whichever surface comes first.
  EXPECT_EQ(countCoveredPixels(big, small), 40u);
  EXPECT_EQ(countCoveredPixels(small, big), 40u);
}

// The offset is where a tile corner lies in the destination. The pattern is anchored there and not
// at the corner of the filled area, which only limits what is drawn.
TEST(FillPatternTest, RepeatsTheTileFromItsOffset) {
  const Surface tile = numbered(2, 3);
  const struct {
    const char* name;
    Rect area;
    int offsetX;
    int offsetY;
  } cases[] = {
      {"whole", {0, 0, 7, 7}, 0, 0},
      {"inner area", {1, 2, 4, 4}, 0, 0},
      {"shifted", {0, 0, 7, 7}, 1, 2},
      {"negative shift", {2, 1, 5, 5}, -3, -1},
      {"area past the edge", {4, 4, 10, 10}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface dst(7, 7);
    fillPattern(dst, c.area, tile, c.offsetX, c.offsetY);
    Surface expected(7, 7);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        // Tests the pixel centre: an area starting at 1 leaves out column 0, whose centre is 0.5,
        // and takes column 1 at 1.5.
        if (!c.area.contains(Point{x + 0.5, y + 0.5})) continue;
        // In C++ the remainder keeps the sign of the left side. With offset 1, x = 0 gives -1 % 2
        // = -1, and adding 2 before the second remainder turns it into column 1.
        const int tx = ((x - c.offsetX) % 2 + 2) % 2;
        const int ty = ((y - c.offsetY) % 3 + 3) % 3;
        expected.setPixel(x, y, tile.getPixel(tx, ty));
      }
    }
    EXPECT_TRUE(imagesMatch(dst, expected, 0, std::string("fillPattern-") + c.name));
  }
}

TEST(FillPatternTest, BlendsOverWhatIsThere) {
  Surface dst = Surface::filled(4, 4, 0xFF0000FF);
  fillPattern(dst, Rect{0, 0, 4, 4}, Surface::filled(1, 1, 0x80FF0000));
  EXPECT_TRUE(imagesMatch(dst, Surface::filled(4, 4, 0xFF80007F), 1, "fillPattern-over"));
}

TEST(RenderSurfaceTest, NearestScaleTwoDoublesEveryPixel) {
  const Surface src = numbered(3, 2);
  Surface dst(6, 4);
  renderSurface(dst, src, Matrix::scaling(2, 2), false);
  Surface expected(6, 4);
  for (int y = 0; y < 4; ++y) {
    // The integer halves send columns 4 and 5 to source column 2, so each source pixel becomes a 2
    // x 2 block.
    for (int x = 0; x < 6; ++x) expected.setPixel(x, y, src.getPixel(x / 2, y / 2));
  }
  EXPECT_TRUE(imagesMatch(dst, expected, 0, "render-nearest-2x"));
}

TEST(RenderSurfaceTest, TranslatesAndAppliesAlpha) {
  Surface dst = Surface::filled(4, 4, 0xFF000000);
  renderSurface(dst, Surface::filled(2, 2, 0xFFFFFFFF), Matrix::translation(1, 2), false, 0.5);
  Surface expected = Surface::filled(4, 4, 0xFF000000);
  // White at half alpha over black gives about 128, or 0x80; the tolerance of 1 allows for
  // rounding either way.
  expected.fillRect(Rect{1, 2, 2, 2}, 0xFF808080);
  EXPECT_TRUE(imagesMatch(dst, expected, 1, "render-alpha"));
}

TEST(RenderSurfaceTest, SmoothBlendsNeighboursAndNearestDoesNot) {
  Surface src(2, 1);
  src.setPixel(0, 0, 0xFF000000);
  src.setPixel(1, 0, 0xFFFFFFFF);
  Surface smooth(8, 1);
  Surface sharp(8, 1);
  renderSurface(smooth, src, Matrix::scaling(4, 1), true);
  renderSurface(sharp, src, Matrix::scaling(4, 1), false);
  // Around the middle the smooth one ramps from black to white; the sharp one jumps.
  const std::uint32_t left = smooth.getPixel(3, 0) & 0xFF;
  const std::uint32_t right = smooth.getPixel(4, 0) & 0xFF;
  EXPECT_GT(left, 0x10u);
  EXPECT_LT(left, right);
  EXPECT_LT(right, 0xF0u);
  EXPECT_EQ(sharp.getPixel(3, 0), 0xFF000000u);
  EXPECT_EQ(sharp.getPixel(4, 0), 0xFFFFFFFFu);
}

TEST(RenderSurfaceTest, SingularMatrixDrawsNothing) {
  Surface dst(4, 4);
  // A horizontal scale of 0 squashes the image to no width and has no inverse, so there is no way
  // back from a destination pixel to a source pixel.
  renderSurface(dst, Surface::filled(2, 2, 0xFFFFFFFF), Matrix::scaling(0, 1), true);
  EXPECT_EQ(countSetPixels(dst), 0u);
}

}  // namespace
}  // namespace pimora::platform

namespace pimora::platform {
namespace {

// Any nonzero pixel in the second surface clears the pixel at the same place in the first, however
// faint it is. Column 3 of dst lies beyond the narrower surface and must keep its colour.
TEST(ClearWhereSetTest, ClearsOnlyUnderSetPixelsOverTheOverlap) {
  Surface dst = Surface::filled(4, 3, 0xFF102030);
  Surface where(3, 4);  // narrower than dst and taller
  where.setPixel(0, 0, 0xFFFFFFFF);
  where.setPixel(2, 1, 0x01000000);  // barely set still counts
  where.setPixel(1, 3, 0xFFFFFFFF);  // below dst: ignored
  clearWhereSet(dst, where);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool cleared = (x == 0 && y == 0) || (x == 2 && y == 1);
      EXPECT_EQ(dst.getPixel(x, y), cleared ? 0u : 0xFF102030u) << x << "," << y;
    }
  }
  Surface empty;
  clearWhereSet(empty, where);  // nothing to do, no crash
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace pimora::platform
