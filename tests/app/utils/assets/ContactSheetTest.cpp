#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/support/AppTestSupport.h"
#include "platform/raster/Png.h"
#include "utils/assets/ContactSheet.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = PIMORA_TEST_FIXTURES;

void writePackage(const fs::path& root) {
  fs::create_directories(root / "data");
  fs::create_directories(root / "art" / "pictures");
  fs::copy_file(kFixtures / "art" / "picture.svg", root / "art" / "pictures" / "Duo.svg");
  std::ofstream(root / "data" / "content.xml")
      << "<contents><tags><tag name=\"all\"/></tags>"
         "<content name=\"Duo\" className=\"ContentDuo\" tag=\"all\"><palette>"
         "<color><![CDATA[0x00ff00]]></color><color><![CDATA[0xffff00, 0x000000]]></color>"
         "</palette></content>"
         "<content name=\"Gone\" className=\"ContentGone\" tag=\"all\"/></contents>";
}

TEST(ContactSheet, DrawsRegionsInTheirFirstColoursOverTheTemplate) {
  testing::TempDir dir;
  writePackage(dir.path());
  std::ostringstream log;
  ContactSheet::Options options;
  options.cellWidth = 100;  // the 100 x 100 fixture at its own size
  const platform::Surface sheet = ContactSheet::render(dir.path(), options, log);
  ASSERT_FALSE(sheet.empty()) << log.str();
  // Cell 1 starts at (10, 10); the picture is centred in its 100 x 133 cell.
  const int x0 = 10, y0 = 10 + (133 - 100) / 2;
  EXPECT_EQ(sheet.getPixel(x0 + 75, y0 + 40), 0xFF00FF00u) << "colour 1: the right region";
  EXPECT_EQ(sheet.getPixel(x0 + 25, y0 + 40), 0xFFFFFF00u) << "colour 2: the first of its list";
  EXPECT_EQ(sheet.getPixel(x0 + 50, y0 + 80), 0xFFFFFFFFu) << "the template between them";
  EXPECT_NE(log.str().find("Gone: the art file"), std::string::npos) << log.str();
}

/// The distinct colours of a rectangle of the sheet.
std::set<std::uint32_t> coloursIn(const platform::Surface& sheet, int x0, int y0, int w, int h) {
  std::set<std::uint32_t> colours;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) colours.insert(sheet.getPixel(x, y));
  return colours;
}

TEST(ContactSheet, SprinklesEveryColourAsTheBoardWould) {
  testing::TempDir dir;
  writePackage(dir.path());
  // The app's own shade mixer, so that a single colour glitters in generated shades.
  fs::create_directories(dir.path() / "art" / "ui");
  fs::copy_file(fs::path(PIMORA_TEST_ASSETS) / "art" / "ui" / "ColorsMixer.svg",
                dir.path() / "art" / "ui" / "ColorsMixer.svg");
  std::ostringstream log;
  ContactSheet::Options options;
  options.cellWidth = 100;
  const platform::Surface sheet = ContactSheet::render(dir.path(), options, log);
  ASSERT_FALSE(sheet.empty()) << log.str();
  // Under the name of the first cell, a strip of two swatches (20 px tall, below the 133 px cell
  // and the 28 px label); the listed colour keeps to its two colours and the white between.
  const int stripY = 10 + 133 + 28;
  const auto listed = coloursIn(sheet, 10 + 52, stripY + 2, 40, 16);
  EXPECT_TRUE(listed.count(0xFFFFFF00u) && listed.count(0xFF000000u));
  for (std::uint32_t c : listed)
    EXPECT_TRUE(c == 0xFFFFFF00u || c == 0xFF000000u || c == 0xFFFFFFFFu);
  EXPECT_GE(coloursIn(sheet, 12, stripY + 2, 40, 16).size(), 4u) << "the generated shades";

  options.swatches = true;
  const platform::Surface swatches = ContactSheet::render(dir.path(), options, log);
  // One row per picture: a 190 px name column, then a 48 px swatch per colour 6 px apart.
  ASSERT_EQ(swatches.width(), 10 + 190 + 2 * 54 + 10);
  ASSERT_EQ(swatches.height(), 10 + 2 * 58);
  const auto first = coloursIn(swatches, 200, 10, 48, 48);
  EXPECT_GE(first.size(), 4u);
  EXPECT_TRUE(first.count(0xFF00FF00u)) << "the colour itself is among its shades";
  const auto second = coloursIn(swatches, 254, 10, 48, 48);
  EXPECT_TRUE(second.count(0xFFFFFF00u) && second.count(0xFF000000u));
  EXPECT_EQ(sheet.getPixel(5, 5), swatches.getPixel(5, 5)) << "the sheet's ground";
}

TEST(ContactSheet, WritesThePngAndFailsWithoutACatalogue) {
  testing::TempDir dir;
  writePackage(dir.path());
  std::ostringstream log;
  const fs::path out = dir.path() / "sheet.png";
  EXPECT_EQ(ContactSheet::run(dir.path(), out, {}, log), 0) << log.str();
  const auto png = platform::readPng(out);
  ASSERT_TRUE(png);
  EXPECT_GT(png->width(), 0);

  fs::remove(dir.path() / "data" / "content.xml");
  EXPECT_EQ(ContactSheet::run(dir.path(), dir.path() / "none.png", {}, log), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "none.png"));
  EXPECT_NE(log.str().find("is missing"), std::string::npos);
}

}  // namespace
}  // namespace pimora
