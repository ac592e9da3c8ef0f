/*
 * Checks the catalogue of imported pictures and the making of their names. The catalogue tests use
 * a fresh temporary folder and look both at the names reported and at the files left there: an XML
 * list and an SVG for each picture. The name tests cover two separate steps, turning free text
 * into a usable name and numbering a name that is already taken.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/support/AppTestSupport.h"
#include "platform/storage/Files.h"
#include "utils/import/PictureName.h"
#include "utils/import/UserCatalogue.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;

TEST(UserCatalogue, AddsNewestFirstAndRemovesRecordAndArt) {
  testing::TempDir data;
  UserCatalogue catalogue(data.path());
  EXPECT_TRUE(catalogue.names().empty());
  ASSERT_TRUE(catalogue.add({"cat", "Contentcat", {0xF06B9A, 0x4CCBD2}}, "<svg/>"));
  ASSERT_TRUE(catalogue.add({"dog", "Contentdog", {0xF9D648}}, "<svg/>"));
  EXPECT_EQ(catalogue.names(), (std::vector<std::string>{"dog", "cat"}));
  EXPECT_TRUE(fs::exists(data.path() / "my_pictures/cat.svg"));

  const std::string xml = *platform::files::readTextFile(catalogue.catalogueFile());
  EXPECT_NE(xml.find("tag=\"all,my_pictures\""), std::string::npos);
  // The colour goes in as a number and must appear in the XML as lower-case hex text with its
  // prefix.
  EXPECT_NE(xml.find("<![CDATA[0xf06b9a]]>"), std::string::npos);
  EXPECT_NE(xml.find("className=\"Contentcat\""), std::string::npos);

  EXPECT_TRUE(catalogue.remove("cat"));
  EXPECT_EQ(catalogue.names(), std::vector<std::string>{"dog"});
  EXPECT_FALSE(fs::exists(data.path() / "my_pictures/cat.svg"));
  // The record is already gone, so a second removal reports false.
  EXPECT_FALSE(catalogue.remove("cat"));
}

TEST(UserCatalogue, ADamagedCatalogueOrAnUnsafeNameWritesNothing) {
  testing::TempDir data;
  UserCatalogue catalogue(data.path());
  EXPECT_FALSE(catalogue.add({"../escape", "Content", {0xF06B9A}}, "<svg/>"));
  // From inside my_pictures, "../escape" would lead one folder up, so this is where the file would
  // land.
  EXPECT_FALSE(fs::exists(data.path() / "escape.svg"));
  fs::create_directories(catalogue.folder());
  // The XML breaks off inside a tag and cannot be parsed. The add below must then refuse, without
  // leaving an SVG that no record names.
  std::ofstream(catalogue.catalogueFile()) << "<contents><content name=\"a\"";
  EXPECT_FALSE(catalogue.add({"b", "Contentb", {0xF06B9A}}, "<svg/>"));
  EXPECT_FALSE(fs::exists(catalogue.folder() / "b.svg"));
  EXPECT_TRUE(catalogue.names().empty());
}

// A run of unsuitable characters becomes one hyphen, and none stays at either end:
// "../../etc/passwd" gives "etc-passwd". Letters outside ASCII count as unsuitable too, and text
// with nothing left becomes "picture".
TEST(PictureName, MakesFolderSafeNames) {
  struct Case {
    const char* text;
    const char* name;
  };
  // The last literal is split because a hex escape takes in each hex digit that follows: "\x01c"
  // would be one character.
  for (const Case c :
       {Case{"cat", "cat"}, Case{"My Cat!", "My-Cat"}, Case{"../../etc/passwd", "etc-passwd"},
        Case{"a\\b/c", "a-b-c"}, Case{"  spaced  out  ", "spaced-out"}, Case{"Żółw", "w"},
        Case{"...", "picture"}, Case{"", "picture"}, Case{"under_score-dash", "under_score-dash"},
        Case{"a\nb\x01"
             "c",
             "a-b-c"}}) {
    EXPECT_EQ(PictureName::makeSafe(c.text), c.name) << c.text;
  }
  const std::string longName = PictureName::makeSafe(std::string(100, 'x'));
  EXPECT_EQ(longName.size(), PictureName::MAX_LENGTH);
}

TEST(PictureName, MakesUniqueNamesWithoutRegardToCase) {
  // Taken names are listed in lower case. "Sun01" therefore clashes with "sun01" but keeps its own
  // capitals, and "cat" moves on to 3 because "cat-2" is taken as well.
  const std::unordered_set<std::string> taken = {"cat", "cat-2", "sun01"};
  EXPECT_EQ(PictureName::makeUnique("dog", taken), "dog");
  EXPECT_EQ(PictureName::makeUnique("cat", taken), "cat-3");
  EXPECT_EQ(PictureName::makeUnique("Sun01", taken), "Sun01-2");
  const std::string longBase(PictureName::MAX_LENGTH, 'y');
  // The base already has the full length, so it must lose two characters to make room for "-2".
  const std::string unique = PictureName::makeUnique(longBase, {PictureName::key(longBase)});
  EXPECT_EQ(unique.size(), PictureName::MAX_LENGTH);
  EXPECT_EQ(unique.substr(unique.size() - 2), "-2");
}

}  // namespace
}  // namespace pimora
