/*
 * Checks how GlitterSwatch picks shades for a colour entry and how it sprinkles them on a surface.
 * shadesOf turns an entry into a list of shades, and draw fills a rectangle with grains of such a
 * list, taking its chance from the Random passed in. The drawing test inspects single pixels, so
 * it needs a ground colour that is not among the shades.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"
#include "platform/raster/Surface.h"
#include "utils/assets/GlitterSwatch.h"
#include "utils/managers/PaletteGenerator.h"

namespace pimora {
namespace {

using platform::Rect;
using platform::Surface;

TEST(GlitterSwatch, ASingleColourGlittersInItsGeneratedShadesAListAsWritten) {
  // Clears what earlier tests may have left in the generator that makes the shades.
  PaletteGenerator::resetForTests();
  EXPECT_EQ(GlitterSwatch::shadesOf({0x336699}).size(), PaletteGenerator::PALETTE_LENGTH);
  EXPECT_EQ(GlitterSwatch::shadesOf({0x336699, 0x112233}),
            (std::vector<std::uint32_t>{0x336699, 0x112233}));
  EXPECT_TRUE(GlitterSwatch::shadesOf({}).empty());
}

TEST(GlitterSwatch, CoversItsAreaWithGrainsOfTheShadesAndNothingElse) {
  // Shades are given without alpha and land opaque: 0xFF0000 is read back as 0xFFFF0000. White is
  // no shade, so a white pixel inside the area is one that no grain covered.
  const std::vector<std::uint32_t> shades = {0xFF0000, 0x00FF00, 0x0000FF};
  Surface target = Surface::filled(60, 40, 0xFFFFFFFF);
  platform::Random random(3);
  GlitterSwatch::draw(target, Rect{10, 5, 40, 30}, shades, 4, random);
  std::set<std::uint32_t> inside;
  int uncovered = 0;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const std::uint32_t pixel = target.getPixel(x, y);
      // The rectangle at (10, 5) of 40 x 30 holds x from 10 to 49 and y from 5 to 34.
      const bool within = x >= 10 && x < 50 && y >= 5 && y < 35;
      if (!within) {
        EXPECT_EQ(pixel, 0xFFFFFFFFu) << x << "," << y;
      } else if (pixel == 0xFFFFFFFFu) {
        ++uncovered;
      } else {
        inside.insert(pixel);
      }
    }
  }
  EXPECT_EQ(inside, (std::set<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
  // The area has 1200 pixels, so fewer than 24 may stay white.
  EXPECT_LT(uncovered, 40 * 30 / 50) << "nearly all of the area is covered";
  // The same seed sprinkles the same grains; nothing is drawn without shades or room.
  Surface again = Surface::filled(60, 40, 0xFFFFFFFF);
  // A new generator is needed, as the first one has already moved on from its seed.
  platform::Random same(3);
  GlitterSwatch::draw(again, Rect{10, 5, 40, 30}, shades, 4, same);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(again.getPixel(x, y), target.getPixel(x, y));
  Surface blank = Surface::filled(20, 20, 0xFFFFFFFF);
  GlitterSwatch::draw(blank, Rect{0, 0, 20, 20}, {}, 4, random);
  GlitterSwatch::draw(blank, Rect{0, 0, 0, 20}, shades, 4, random);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(blank.getPixel(x, y), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace pimora
