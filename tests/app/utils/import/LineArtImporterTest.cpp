/*
 * Runs the import of line art on image files, from decoding to the saved picture. The page tests
 * decode a fixture and look at the pieces found in memory. The file tests go through importFile,
 * with one temporary folder for inputs and another for storage, so they can check everything an
 * import leaves behind. They settle where the output goes, how its name is made and kept apart
 * from others, and which failure and message a bad input gives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/support/AppTestSupport.h"
#include "platform/image/ImageDecoder.h"
#include "utils/import/LineArtImporter.h"
#include "utils/import/UserCatalogue.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const char* name) { return fs::path(PIMORA_TEST_FIXTURES) / "import" / name; }

struct PageCase {
  const char* file;
  /// What a person counts as areas to colour, and how far the measure may stray.
  int counted;
  // Zero asks for the exact count; the daisy's 20 with a tolerance of 2 accepts 18 to 22.
  int tolerance;
};

// Real colouring pages (see tests/fixtures/import/README for where each comes from).
TEST(LineArtImporter, FindsTheAreasAPersonCountsOnRealPages) {
  const std::vector<PageCase> pages = {
      {"apple_bw.svg", 4, 0},             // body, stem, the leaf's two halves
      {"pear_bw.svg", 3, 0},              // body, stem, leaf
      {"strawberry_bw.svg", 2, 0},        // berry, the crown of leaves
      {"strawberry_scan.jpg", 2, 0},      // the same page scanned on grey, unevenly lit paper
      {"milk_bw.svg", 5, 1},              // cap, two roof sides, front, side
      {"sheep_pecorella.svg", 1, 0},      // the fleece (head and legs are solid ink)
      {"daisy_juliane_krug.svg", 20, 2},  // twenty petals round a solid centre
      {"two_rooms_gap.png", 2, 0},        // two rooms, a 1 % gap in the wall between them
      {"two_rooms_doorway.png", 1, 0},    // the same with a 6 % doorway: one area
  };
  for (const PageCase& page : pages) {
    SCOPED_TRACE(page.file);
    const platform::ImageDecodeResult decoded = platform::readGreyImage(fixture(page.file));
    ASSERT_TRUE(decoded) << decoded.detail;
    LineArtImporter::Failure failure{};
    const auto picture = LineArtImporter::makePicture(*decoded.image, failure);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->pieces, page.counted, page.tolerance);
    EXPECT_GE(picture->colours.size(), 1u);
    EXPECT_LE(static_cast<int>(picture->colours.size()), 10);
    // A colour without a piece would be an empty region, so a page of four pieces may have at most
    // four colours.
    EXPECT_LE(static_cast<int>(picture->colours.size()), picture->pieces);
  }
}

TEST(LineArtImporter, NoRegionLeaksThroughTheGapInTheWall) {
  const platform::ImageDecodeResult decoded = platform::readGreyImage(fixture("two_rooms_gap.png"));
  ASSERT_TRUE(decoded);
  // The finder is called directly because this test needs the label of each pixel, not just the
  // number of pieces.
  const PieceFinder::Result found = PieceFinder::find(*decoded.image);
  ASSERT_EQ(found.count, 2);
  // The wall is at x = 250 and runs from y = 40 to 360, its gap at y = 197..203.
  std::vector<int> leftSeen(3, 0), rightSeen(3, 0);
  // The two windows stay about 5 px clear of the walls but include the rows of the gap, where a
  // leak would show. Columns 45 to 245 lie in the left room and 255 to 455 in the right one.
  for (int y = 45; y < 356; ++y) {
    for (int x = 45; x < 246; ++x) ++leftSeen[found.pieces.at(x, y)];
    for (int x = 255; x < 456; ++x) ++rightSeen[found.pieces.at(x, y)];
  }
  // Label 0 marks pixels that belong to no piece, so a count of zero means the room is filled
  // completely, also beside the gap.
  EXPECT_EQ(leftSeen[0], 0);
  EXPECT_EQ(rightSeen[0], 0);
  // With both rooms full and two pieces in total, this leaves exactly one piece to each room.
  for (int p = 1; p <= 2; ++p) EXPECT_TRUE(leftSeen[p] == 0 || rightSeen[p] == 0) << "piece " << p;
}

class LineArtImporterFiles : public ::testing::Test {
 protected:
  // Binary mode keeps image bytes unchanged on platforms that translate line ends. The temporary
  // stream closes before the path is returned, so the file is complete when it is imported.
  fs::path write(const char* name, const std::string& bytes) {
    const fs::path file = inputs_.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Without a name the picture is named after its file. The assets directory is passed in because
  // the names of shipped pictures count as taken.
  LineArtImporter::Outcome import(const fs::path& file, std::optional<std::string> name = {}) {
    return LineArtImporter::importFile({file, std::move(name), data_.path(), PIMORA_TEST_ASSETS});
  }
  // The listing includes folders as well as files, so an empty result means that not even a folder
  // was made.
  std::vector<fs::path> dataFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(data_.path())) found.push_back(e.path());
    return found;
  }
  // Inputs are kept apart from the storage folder so that they do not turn up in dataFiles().
  testing::TempDir inputs_, data_;
};

TEST_F(LineArtImporterFiles, WritesThePictureOnlyIntoTheStorageDirectory) {
  // The shipped pictures are counted before and after the import to show that none was added
  // there.
  const auto before =
      std::distance(fs::directory_iterator(fs::path(PIMORA_TEST_ASSETS) / "art/pictures"),
                    fs::directory_iterator{});
  // The requested name holds path parts on purpose: the leading dots and slashes must go, and the
  // spaces become hyphens.
  const auto outcome = import(fixture("apple_bw.svg"), std::string("../../Apple of my eye"));
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.name, "Apple-of-my-eye");
  EXPECT_EQ(outcome.pieces, 4);
  const fs::path folder = data_.path() / UserCatalogue::FOLDER;
  // Each entry must be the catalogue's folder itself or lie directly inside it.
  for (const fs::path& p : dataFiles()) EXPECT_TRUE(p == folder || p.parent_path() == folder) << p;
  EXPECT_TRUE(fs::exists(data_.path() / "my_pictures/Apple-of-my-eye.svg"));
  EXPECT_EQ(UserCatalogue(data_.path()).names(), std::vector<std::string>{"Apple-of-my-eye"});
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(PIMORA_TEST_ASSETS) / "art/pictures"),
                          fs::directory_iterator{}),
            before);
}

TEST_F(LineArtImporterFiles, NamesComeFromTheFileAndNeverRepeatAnother) {
  // A shipped picture's name, a user picture's, and a folder already in the storage directory.
  fs::create_directories(data_.path() / "pear_bw");
  const auto a = import(fixture("apple_bw.svg"), std::string("Sun01"));
  // The order of these imports matters: the first apple gets the plain file name, which is then
  // taken for the second. The pear meets the folder made above, and my_pictures is the name of the
  // catalogue's own folder.
  const auto b = import(fixture("apple_bw.svg"));
  const auto c = import(fixture("apple_bw.svg"));
  const auto d = import(fixture("pear_bw.svg"));
  const auto e = import(fixture("pear_bw.svg"), std::string("my_pictures"));
  for (const auto* o : {&a, &b, &c, &d, &e}) ASSERT_TRUE(o->ok()) << o->message;
  EXPECT_EQ(a.name, "Sun01-2");
  EXPECT_EQ(b.name, "apple_bw");
  EXPECT_EQ(c.name, "apple_bw-2");
  EXPECT_EQ(d.name, "pear_bw-2");
  EXPECT_EQ(e.name, "my_pictures-2");
}

TEST_F(LineArtImporterFiles, SaysWhyAFileMakesNoPictureAndWritesNothing) {
  // The whole PNG is read so that half of it can be used below. That half still starts with the
  // PNG signature, so it must be reported as damaged and not as something other than an image.
  const std::string png = [] {
    std::ifstream in(fixture("two_rooms_gap.png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  struct Case {
    const char* what;
    fs::path file;
    LineArtImporter::Failure failure;
    const char* says;
  };
  // The inputs are written while this list is built, into the input folder. The huge file is 65
  // MiB of spaces and no valid SVG either, so TooLarge shows that size is judged before content.
  // The open drawing lacks its top side, which lets its inside join the paper around it.
  const std::vector<Case> cases = {
      {"text", write("notes.png", "just some notes"), LineArtImporter::Failure::NotAnImage,
       "is not an image"},
      {"cut off", write("cut.png", png.substr(0, png.size() / 2)),
       LineArtImporter::Failure::Damaged, "is damaged"},
      {"too large", write("huge.svg", std::string(65u * 1024 * 1024, ' ')),
       LineArtImporter::Failure::TooLarge, "is too large"},
      {"no closed areas",
       write("open.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<path d=\"M10,10 L10,90 L90,90 L90,10\" fill=\"none\" stroke=\"#000\" "
             "stroke-width=\"3\"/></svg>"),
       LineArtImporter::Failure::NoClosedAreas, "holds no closed areas"},
      {"missing", inputs_.path() / "nowhere.png", LineArtImporter::Failure::Unreadable,
       "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto outcome = import(c.file);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
    // The message has to name the file as well as the reason.
    EXPECT_NE(outcome.message.find(c.file.filename().string()), std::string::npos)
        << outcome.message;
    EXPECT_TRUE(outcome.name.empty());
  }
  // Checked after the whole list: none of the failed imports may leave a file or folder in
  // storage.
  EXPECT_TRUE(dataFiles().empty());
}

}  // namespace
}  // namespace pimora
