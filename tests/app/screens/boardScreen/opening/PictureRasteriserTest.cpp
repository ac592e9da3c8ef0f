/*
 * Checks that a picture file is drawn into separate layer rasters which can be taken by child
 * index. A taker must ask with the size and layout the raster was made for, and gets each raster
 * once. The tests write small SVG files to the temporary directory, take or fail to take layers
 * from them, and remove the files at the end. They also cover unreadable files and a rasteriser
 * destroyed right after it is made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/art/SvgDocument.h"
#include "screens/boardScreen/opening/PictureRasteriser.h"
#include "support/ImageCompare.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;

/// A picture file: a 100 x 50 preview, one region with a background and one drawn whole, and
/// the top child that makes no layer.
fs::path writePicture(const std::string& name) {
  // Each test passes its own name, so tests running side by side do not overwrite or remove each
  // other's picture.
  const fs::path file = fs::temp_directory_path() / (name + ".svg");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a rasteriser opens it.
  std::ofstream(file)
      << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)svg"
      << R"svg(<g id="root"><g id="content">)svg"
      << R"svg(<g><rect width="100" height="50" fill="#fff"/></g>)svg"
      << R"svg(<rect transform="translate(10,5)" width="20" height="10" fill="#f00"/>)svg"
      << R"svg(<g transform="translate(40,10)"><g><rect width="30" height="30" fill="#00f"/></g></g>)svg"
      << R"svg(<g/></g></g></svg>)svg";
  return file;
}

TEST(PictureRasteriser, HandsOverEachLayersRasterOnceForItsSizeAndLayout) {
  const fs::path file = writePicture("pimora-rasteriser-test");
  PictureRasteriser rasteriser(file, 720, 1280, 1);
  // Built from the picture's 100 x 50 bounds and the same stage values as the rasteriser, because
  // take() refuses a layout that differs.
  const PictureLayout layout = PictureLayout::of(platform::Rect{0, 0, 100, 50}, 720, 1280, 1);
  ASSERT_TRUE(layout.valid());
  const auto document = rasteriser.document();
  ASSERT_TRUE(document);

  // Child 2 has a first child: background and mask; child 1 is drawn whole.
  const auto region = rasteriser.take(2, 30, 30, layout);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->hasBackground);
  // Pixels read as ARGB, so this is opaque blue. A region with a background starts with an empty
  // working surface, whereas the layer drawn whole has its red picture there.
  EXPECT_EQ(region->background.getPixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(region->mask.width(), 30);
  EXPECT_GT(region->mask.getPixel(15, 15) >> 24, 0u);
  EXPECT_EQ(region->working.width(), 30);
  EXPECT_EQ(region->working.getPixel(15, 15), 0u);
  const auto whole = rasteriser.take(1, 20, 10, layout);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->hasBackground);
  EXPECT_EQ(whole->working.getPixel(5, 5), 0xFFFF0000u);

  struct Refused {
    int index, width, height;
    double scale;
    const char* why;
  };
  const Refused refused[] = {
      {2, 30, 30, layout.scale, "already taken"},
      {0, 99, 50, layout.scale, "another size"},
      {0, 100, 50, layout.scale / 2, "another layout"},
      {3, 0, 0, layout.scale, "the top child makes no layer"},
      {7, 10, 10, layout.scale, "no such child"},
  };
  for (const Refused& r : refused) {
    PictureLayout asked = layout;
    asked.scale = r.scale;
    EXPECT_FALSE(rasteriser.take(r.index, r.width, r.height, asked)) << r.why;
  }
  // Child 0 was refused twice above for a wrong size and a wrong layout, yet is still available: a
  // refused request does not use up the raster.
  EXPECT_TRUE(rasteriser.take(0, 100, 50, layout));
  fs::remove(file);
}

TEST(PictureRasteriser, AMissingOrBrokenFileGivesNothing) {
  const fs::path broken = fs::temp_directory_path() / "pimora-rasteriser-broken.svg";
  // The markup stops inside its first tag, so the file exists but cannot be parsed.
  std::ofstream(broken) << "<svg";
  for (const fs::path& file : {fs::temp_directory_path() / "pimora-no-such-picture.svg", broken}) {
    SCOPED_TRACE(file.string());
    PictureRasteriser rasteriser(file, 720, 1280, 1);
    EXPECT_FALSE(rasteriser.document());
    EXPECT_FALSE(rasteriser.take(0, 100, 50, PictureLayout{1, {}}));
  }
  fs::remove(broken);
}

TEST(PictureRasteriser, GoingAwayWhileDrawingWaitsForTheWorker) {
  const fs::path file = writePicture("pimora-rasteriser-early");
  { PictureRasteriser rasteriser(file, 1080, 2340, 1.5); }
  // The inner block has already destroyed the rasteriser here, so the file is not removed under a
  // live one. Nothing is asserted: the test passes by getting this far without a crash or a hang.
  fs::remove(file);
}

}  // namespace
}  // namespace pimora
