/*
 * Checks how ContentManager joins pictures imported by the user with the catalogue of the package.
 * The fixture stores pictures through UserCatalogue in the storage directory, and load reads a
 * small package catalogue with the pictures A and B. ContentManager picks up the user's pictures
 * from that directory at load and again at reloadUserContent, so each test changes the files first
 * and then looks at lists, tags, records and cached icons. The last test follows an imported
 * picture through FilesManager to its art.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/support/CatalogueTestSupport.h"
#include "platform/raster/Surface.h"
#include "utils/import/UserCatalogue.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"

namespace pimora {
namespace {

using Names = std::vector<std::string>;

Names namesOf(const std::vector<ContentVOPtr>& list) {
  Names names;
  for (const ContentVOPtr& record : list) names.push_back(record->name);
  return names;
}

// There is no "my_pictures" tag here, so when getTags lists one it can only come from the imports.
const char* kPackage =
    "<contents><tags><tag name=\"all\"/><tag name=\"last_open\"/><tag name=\"finished\"/>"
    "<tag name=\"people\"/></tags>"
    "<content name=\"A\" className=\"ContentA\" visible=\"true\" tag=\"all,people\"><palette>"
    "<color><![CDATA[0x102030]]></color></palette></content>"
    "<content name=\"B\" className=\"ContentB\" visible=\"true\" tag=\"all\"><palette>"
    "<color><![CDATA[0x102030]]></color></palette></content></contents>";

class UserContentTest : public testing::CatalogueTest {
 protected:
  /// The storage directory the catalogue's context will use.
  std::filesystem::path dataDir() {
    // The context is made at the first call and its path kept. Making another on each call would
    // replace the context that the earlier pictures were stored for.
    if (dataDir_.empty()) dataDir_ = makeContext(720, 1280, "/nonexistent").paths().data;
    return dataDir_;
  }
  // Each call builds a new object, so what one call adds reaches the next through the files and
  // not through memory.
  UserCatalogue user() { return UserCatalogue(dataDir()); }
  void addUserPicture(const std::string& name,
                      std::vector<std::uint32_t> colours = {0xF06B9A, 0x4CCBD2}) {
    // A failed ASSERT returns from this helper only; the test that called it is marked as failed
    // but runs on. For "mine1" the class name is "Contentmine1".
    ASSERT_TRUE(user().add({name, UserCatalogue::classNameOf(name), std::move(colours)}, "<svg/>"));
  }

 private:
  std::filesystem::path dataDir_;
};

TEST_F(UserContentTest, ImportedPicturesComeFirstUnderTheirOwnTag) {
  addUserPicture("mine1");
  addUserPicture("mine2", {0xF9D648});
  // A user picture may not take a shipped picture's name.
  addUserPicture("A");
  ASSERT_TRUE(load(kPackage));

  // The user's catalogue accepted "A", as it knows nothing of the package. The clash is settled at
  // load, where the package's picture wins and the name is listed once. Imports stand newest
  // first.
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"mine2", "mine1", "A", "B"}));
  EXPECT_EQ(ContentManager::getTags(),
            (Names{"all", "last_open", "finished", "my_pictures", "people"}));
  EXPECT_EQ(namesOf(ContentManager::getContentByTag("my_pictures")), (Names{"mine2", "mine1"}));
  EXPECT_EQ(namesOf(ContentManager::getContentByTag("all")), (Names{"mine2", "mine1", "A", "B"}));
  const ContentVOPtr mine1 = record("Contentmine1");
  ASSERT_TRUE(mine1);
  EXPECT_TRUE(ContentManager::isUserContent(*mine1));
  EXPECT_FALSE(ContentManager::isUserContent(*record("ContentA")));
  // The palette comes from the user's catalogue: two colours, each expanded into shades.
  ASSERT_EQ(mine1->colorPalette().size(), 2u);
  EXPECT_EQ(mine1->colorPalette()[0]->colors.size(), 21u);
  // The mask keeps the low 24 bits, red, green and blue, and drops the byte above them. The first
  // shade is the imported colour itself.
  EXPECT_EQ(mine1->colorPalette()[0]->colors[0] & 0xFFFFFF, 0xF06B9Au);
  EXPECT_EQ(record("Contentmine2")->colorPalette().size(), 1u);
}

TEST_F(UserContentTest, AReloadAddsNewPicturesFirstAndDropsDeletedOnes) {
  addUserPicture("mine1");
  ASSERT_TRUE(load(kPackage));
  const ContentVOPtr mine1 = record("Contentmine1");
  // An icon is planted under the picture's name to see that deleting the picture drops it too. If
  // it stayed, a later import with the same name could find the old icon.
  ContentManager::generatedIconsMap()["mine1"] = std::make_shared<platform::Surface>(2, 2);

  addUserPicture("mine2");
  ContentManager::reloadUserContent();
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"mine2", "mine1", "A", "B"}));
  // Pointers are compared, not contents: whoever holds a record from before the reload still holds
  // the one in the list.
  EXPECT_EQ(record("Contentmine1"), mine1) << "records already shared are kept";

  ASSERT_TRUE(user().remove("mine1"));
  ContentManager::reloadUserContent();
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"mine2", "A", "B"}));
  EXPECT_EQ(ContentManager::getContentByClassName("Contentmine1"), nullptr);
  EXPECT_EQ(ContentManager::generatedIconsMap().count("mine1"), 0u);

  ASSERT_TRUE(user().remove("mine2"));
  ContentManager::reloadUserContent();
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"A", "B"}));
  // The user's tag goes away with the last imported picture.
  EXPECT_EQ(ContentManager::getTags(), (Names{"all", "last_open", "finished", "people"}));
}

TEST_F(UserContentTest, WithoutImportsOrWithADamagedUserCatalogueOnlyThePackageIsListed) {
  ASSERT_TRUE(load(kPackage));
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"A", "B"}));
  EXPECT_EQ(ContentManager::getTags(), (Names{"all", "last_open", "finished", "people"}));

  std::filesystem::create_directories(user().folder());
  // The text breaks off inside an attribute, so it cannot be parsed. The unnamed stream closes at
  // the end of the statement, which puts the text on disk before the reload reads it.
  std::ofstream(user().catalogueFile()) << "<contents><content name=";
  ContentManager::reloadUserContent();
  EXPECT_EQ(namesOf(ContentManager::getContent()), (Names{"A", "B"}));
}

TEST_F(UserContentTest, TheArtOfAnImportedPictureLoadsFromTheStorageDirectory) {
  std::filesystem::create_directories(user().folder());
  ASSERT_TRUE(user().add({"mine", "Contentmine", {0xF06B9A}},
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                         "<g id=\"root\"><g id=\"content\"><g/></g></g></svg>"));
  ASSERT_TRUE(load(kPackage));
  FilesManager::init(context());
  int loaded = 0;
  // A valid root adds 1 here and the call below would add 10, so a total of 1 means that the plain
  // name was loaded and the name with a path in it was refused, although it points back into the
  // same folder.
  FilesManager::loadSwf("mine", [&](const platform::ArtElement& root) { loaded += root.valid(); });
  FilesManager::loadSwf("../my_pictures/mine", [&](const platform::ArtElement&) { loaded += 10; });
  // Gives deferred callbacks their turn before the total is read.
  scheduler().advanceTime(0);
  EXPECT_EQ(loaded, 1);
}

}  // namespace
}  // namespace pimora
