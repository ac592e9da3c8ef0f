/*
 * Tests the rules a picture library must meet against one fixture catalogue. library() loads it
 * anew for each test and entry() finds a picture by name. The tests then check which pictures a
 * first start shows, which strip tags have too few of them, and which pictures count as meant for
 * older children and so may have smaller pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "utils/assets/CatalogueFile.h"
#include "utils/assets/LibraryRules.h"

namespace pimora {
namespace {

const std::filesystem::path kFixtures = PIMORA_TEST_FIXTURES;

CatalogueFile library() {
  CatalogueFile catalogue;
  std::string error;
  EXPECT_TRUE(catalogue.load(kFixtures / "content" / "library.xml", error)) << error;
  return catalogue;
}

// Returns a reference into the catalogue, so the caller keeps the catalogue in a variable for as
// long as the entry is used.
const CatalogueFile::Entry& entry(const CatalogueFile& catalogue, const std::string& name) {
  const auto& entries = catalogue.entries();
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  EXPECT_NE(it, entries.end()) << name;
  return *it;
}

TEST(LibraryRules, TheCatalogueKnowsWhatAFirstStartShowsAndTheGrainSize) {
  const CatalogueFile catalogue = library();
  // The grain size does not depend on being shown: Train3 and Hidden are left out of a first start
  // but still report 6.
  struct Case {
    const char* name;
    bool shown;
    double grain;
  } cases[] = {
      {"Boat1", true, 6},   {"Boat3", true, 6},   {"Boat4", true, 4},
      {"Train3", false, 6}, {"Hidden", false, 6}, {"Train4", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry(catalogue, c.name).shownAtFirstStart, c.shown);
    EXPECT_EQ(entry(catalogue, c.name).particleSize, c.grain);
  }
}

TEST(LibraryRules, AStripTagNeedsFourPicturesShownOnAFirstStart) {
  const auto thin = LibraryRules::thinTags(library());
  // "boats" holds four; "trains" three (not the later release, the coming-next or the hidden
  // one); "planes" none. The tab tags are not strip tags even with no picture.
  ASSERT_EQ(thin.size(), 2u);
  // Checked by index, so the order is part of the expectation: "trains", one picture short of
  // four, comes before the empty "planes".
  EXPECT_EQ(thin[0].tag, "trains");
  EXPECT_EQ(thin[0].pictures, 3u);
  EXPECT_EQ(thin[1].tag, "planes");
  EXPECT_EQ(thin[1].pictures, 0u);
}

TEST(LibraryRules, PatternsAndRealisticPicturesAreForOlderChildren) {
  const CatalogueFile catalogue = library();
  struct Case {
    const char* name;
    bool older;
    int side;
  } cases[] = {
      {"Boat1", false, LibraryRules::YOUNG_MIN_PIECE},
      {"Boat4", true, LibraryRules::OLDER_MIN_PIECE},
      {"Train1", true, LibraryRules::OLDER_MIN_PIECE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LibraryRules::forOlderChildren(entry(catalogue, c.name)), c.older);
    // The demanded side must follow the age rule above, so both are checked on the same entry.
    EXPECT_EQ(LibraryRules::minPieceSide(entry(catalogue, c.name)), c.side);
  }
}

}  // namespace
}  // namespace pimora
