#include <gtest/gtest.h>

#include <fstream>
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
