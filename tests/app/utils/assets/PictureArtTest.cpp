/*
 * Tests how PictureArt reads a picture's SVG and draws from it. load() fills a list of children
 * whose meaning comes from their position, and the regions, the preview and the render calls all
 * work on that list, so it must succeed first. One test compares the list with the display tree
 * that ArtLoader builds from each shipped picture, since both must agree on which child is which
 * colour. The last one checks the messages of files that cannot be used.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/support/AppTestSupport.h"
#include "platform/art/ArtLoader.h"
#include "platform/raster/SurfaceOps.h"
#include "utils/assets/PictureArt.h"

namespace pimora {
namespace {

const std::filesystem::path kFixtures = PIMORA_TEST_FIXTURES;

TEST(PictureArt, ReadsTheContentByPosition) {
  PictureArt art;
  std::string error;
  ASSERT_TRUE(art.load(kFixtures / "art" / "picture.svg", error)) << error;
  // The preview and the top child are no regions, so four children leave two.
  ASSERT_EQ(art.children().size(), 4u);
  EXPECT_EQ(art.regionCount(), 2);
  EXPECT_EQ(art.preview().name, "preview");
  // Colour 1 is the child just below the top one.
  EXPECT_EQ(art.region(1).name, "right");
  EXPECT_EQ(art.region(2).name, "left");
  EXPECT_EQ(art.region(1).position, (platform::Point{60, 20}));
  EXPECT_NEAR(art.region(1).bounds.width, 30, 0.01);
  EXPECT_NEAR(art.region(1).bounds.height, 40, 0.01);
  // The shape's own bounds start at 0 although the region is placed at x = 60: the position is
  // kept apart from the shape's coordinates.
  EXPECT_NEAR(art.region(1).artBounds.x, 0, 0.01);
  EXPECT_TRUE(art.children().back().artId.empty()) << "the top child is empty";
  EXPECT_NEAR(art.contentBounds().width, 100, 0.01);
}

TEST(PictureArt, DrawsAShapeInItsOwnCoordinatesAtTheLayerSize) {
  PictureArt art;
  std::string error;
  ASSERT_TRUE(art.load(kFixtures / "art" / "picture.svg", error)) << error;
  // At scale 2 the 30 x 40 shape gives a surface of 60 x 80. All 4800 pixels must be set, so an
  // offset taken from the region's position would show up as a gap.
  const platform::Surface shape = art.renderArt(art.region(2), 2.0);
  ASSERT_EQ(shape.width(), 60);
  ASSERT_EQ(shape.height(), 80);
  EXPECT_EQ(platform::countSetPixels(shape), 60u * 80u);
  EXPECT_EQ(shape.getPixel(30, 40), 0xFFFF0000u);

  // Here the caller supplies the surface, while renderArt above makes one of the right size
  // itself.
  platform::Surface preview(100, 100);
  art.renderPreview(preview, 1.0);
  EXPECT_EQ(preview.getPixel(50, 50), 0xFFFFFFFFu);
}

// The display tree the board builds from a library picture has the same children, in the same
// order, as the art file's content.
TEST(PictureArt, EveryShippedPictureLoadsAsTheSameDisplayTree) {
  const std::filesystem::path dir = std::filesystem::path(PIMORA_TEST_ASSETS) / PictureArt::ART_DIR;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    PictureArt art;
    std::string error;
    ASSERT_TRUE(art.load(entry.path(), error)) << error;
    auto document = std::make_shared<platform::SvgDocument>();
    ASSERT_TRUE(document->loadFile(entry.path()));
    const platform::ClipPtr root = platform::ArtLoader(document).loadArtRoot();
    ASSERT_TRUE(root);
    ASSERT_GE(root->numChildren(), 1);
    // The content is the first child of the art root, and its children are the ones PictureArt
    // lists.
    const auto content = std::dynamic_pointer_cast<platform::Container>(root->children().front());
    ASSERT_TRUE(content);
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(content->numChildren(), static_cast<int>(art.children().size()));
    for (int i = 0; i < content->numChildren(); ++i) {
      EXPECT_EQ(content->children()[i]->name(), art.children()[i].name) << "child " << i;
    }
    EXPECT_EQ(art.children().back().name, "top");
    ++pictures;
  }
  // Keeps the test from passing on a folder with few or no pictures.
  EXPECT_GE(pictures, 16);
}

TEST(PictureArt, SaysWhyAFileCannotBeUsed) {
  testing::TempDir dir;
  struct Case {
    const char* text;  // null: no file at all
    const char* message;
  };
  // The cases go one step deeper each time: no file, a file that is cut off, a root without a
  // group, and a root group without a group inside it.
  const Case cases[] = {
      {nullptr, "is missing"},
      {"<svg><g", "cannot be parsed"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>",
       "no root group"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g><rect width=\"5\" height=\"5\"/></g></svg>",
       "no content group"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own file name, so the case without text finds no file left by another.
    const auto file = dir.path() / ("case" + std::to_string(n++) + ".svg");
    if (c.text) std::ofstream(file) << c.text;
    PictureArt art;
    std::string error;
    EXPECT_FALSE(art.load(file, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    // A failed load must leave no children behind.
    EXPECT_TRUE(art.children().empty());
  }
}

}  // namespace
}  // namespace pimora
