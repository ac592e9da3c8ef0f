/*
 * Checks that PackageFileCheck::firstNonFile names the first path where something other than a
 * file stands in a file's place. Each case builds a whole package, changes one thing in it and
 * compares the answer, where nullopt means nothing to report. Several cases mark the limits of the
 * check: a missing file and the catalogue are left to their readers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/support/AppTestSupport.h"
#include "utils/assets/PackageFileCheck.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;

// A package with one file of each kind the check looks at.
void makePackage(const fs::path& root) {
  // The folders come first because an ofstream cannot create a file in a folder that does not
  // exist.
  for (const char* dir : {"data", "languages", "art/ui", "art/pictures", "sounds"}) {
    fs::create_directories(root / dir);
  }
  for (const char* file : {"config.json", "data/content.xml", "languages/en.xml",
                           "art/ui/BackBtn.svg", "art/pictures/Sun01.svg", "sounds/ClickSnd.ogg"}) {
    std::ofstream(root / file) << "x";
  }
}

TEST(PackageFileCheck, FindsWhatStandsWhereAFileShouldBe) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the root they are given.
    void (*breakIt)(const fs::path& root);
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"a whole package", [](const fs::path&) {}, std::nullopt},
      {"config.json is a folder",
       [](const fs::path& r) {
         // The file has to go first, since a folder cannot be made under a name that is taken.
         fs::remove(r / "config.json");
         fs::create_directory(r / "config.json");
       },
       "config.json"},
      {"the catalogue is left to its own reader",
       [](const fs::path& r) {
         fs::remove(r / "data/content.xml");
         fs::create_directory(r / "data/content.xml");
       },
       std::nullopt},
      {"a library piece is a folder",
       [](const fs::path& r) {
         fs::remove(r / "art/ui/BackBtn.svg");
         // This folder is not empty, yet the answer must name the folder itself and not what lies
         // inside it.
         fs::create_directories(r / "art/ui/BackBtn.svg/inner");
       },
       "art/ui/BackBtn.svg"},
      {"a picture's art is a folder",
       [](const fs::path& r) {
         fs::remove(r / "art/pictures/Sun01.svg");
         fs::create_directory(r / "art/pictures/Sun01.svg");
       },
       "art/pictures/Sun01.svg"},
      {"a sound is a folder",
       [](const fs::path& r) {
         fs::remove(r / "sounds/ClickSnd.ogg");
         fs::create_directory(r / "sounds/ClickSnd.ogg");
       },
       "sounds/ClickSnd.ogg"},
      {"a missing file is left to its reader",
       [](const fs::path& r) { fs::remove(r / "config.json"); }, std::nullopt},
      {"a link to a file is a file",
       [](const fs::path& r) {
         fs::remove(r / "art/ui/BackBtn.svg");
         // The link is judged by what it points to, here the regular file config.json.
         fs::create_symlink(r / "config.json", r / "art/ui/BackBtn.svg");
       },
       std::nullopt},
      {"a plain folder among the art is no art file",
       [](const fs::path& r) { fs::create_directory(r / "art/ui/sources"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new package for each case, so that the damage of one cannot reach the next.
    testing::TempDir dir;
    makePackage(dir.path());
    c.breakIt(dir.path());
    EXPECT_EQ(PackageFileCheck::firstNonFile(dir.path()), c.found);
  }
}

}  // namespace
}  // namespace pimora
