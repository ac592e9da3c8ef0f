/*
 * Builds small app packages in temporary folders and runs AssetChecker over them, both through
 * check(), which returns the problems as a list, and through run(), which writes a report and
 * returns an exit code. writePackage lays down art, catalogue and strings; writePiecesPackage
 * starts from it and swaps in another picture and catalogue. A test may then damage or extend the
 * package before the checker reads it. The last test leaves packages aside and scans the source
 * tree, to hold the checker's list of string ids to the getCopy calls in the code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "app/support/AppTestSupport.h"
#include "utils/assets/AssetChecker.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = PIMORA_TEST_FIXTURES;
const fs::path kAssets = PIMORA_TEST_ASSETS;

/// A package with the fixture picture (two regions) under `name`, one tag and a full string table.
void writePackage(const fs::path& root, const std::string& catalogueBody,
                  const std::string& extraStrings = "") {
  // The folders must stand before the files, since an ofstream does not create them. The root must
  // be new: copy_file without options throws when Duo.svg is already there, so this runs once per
  // folder.
  fs::create_directories(root / "data");
  fs::create_directories(root / "languages");
  fs::create_directories(root / "art" / "pictures");
  fs::copy_file(kFixtures / "art" / "picture.svg", root / "art" / "pictures" / "Duo.svg");
  std::ofstream(root / "data" / "content.xml")
      << "<contents><tags><tag name=\"all\"/><tag name=\"shapes\"/></tags>" << catalogueBody
      << "</contents>";
  std::ostringstream strings;
  strings << "<content><strings>";
  // The ids come from the checker's own list, so the table stays full when that list grows. What a
  // test still has to add through extraStrings is the string of a tag such as "shapes".
  for (std::string_view id : AssetChecker::usedStringIds()) {
    strings << "<string id=\"" << id << "\"><![CDATA[x]]></string>";
  }
  strings << extraStrings << "</strings></content>";
  std::ofstream(root / "languages" / "en.xml") << strings.str();
}

// Two palette colours, one for each region of the fixture art, so this entry alone causes no
// error.
const std::string kDuo =
    "<content name=\"Duo\" className=\"ContentDuo\" tag=\"all,shapes\"><palette>"
    "<color><![CDATA[0x0000ff]]></color><color><![CDATA[0xff0000]]></color></palette>"
    "<blinksPalette><color><![CDATA[0xffffff]]></color></blinksPalette></content>";

TEST(AssetChecker, ReportsEachProblemWithItsPictureAndSeverity) {
  testing::TempDir dir;
  writePackage(dir.path(), kDuo, "<string id=\"shapes\"><![CDATA[SHAPES]]></string>");
  AssetChecker checker(dir.path());
  auto problems = checker.check();
  EXPECT_EQ(checker.pictureCount(), 1u);
  // Only the library's region range is off: a warning, so the run still passes.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].picture, "Duo");
  EXPECT_TRUE(problems[0].warning);
  EXPECT_NE(problems[0].message.find("2 regions"), std::string::npos);
  std::ostringstream out;
  EXPECT_EQ(AssetChecker::run(dir.path(), out), 0) << out.str();
  EXPECT_NE(out.str().find("all well, 1 warning"), std::string::npos) << out.str();
}

TEST(AssetChecker, FailsOnErrorsAndKeepsCheckingTheOtherPictures) {
  testing::TempDir dir;
  // The tag "shapes" has no string; "Trio" has no art; "Duo" is fine.
  writePackage(dir.path(),
               kDuo +
                   "<content name=\"Trio\" className=\"ContentTrio\" tag=\"all\"><palette>"
                   "<color>0x010203</color></palette></content>");
  // Warnings are dropped because Duo still earns the one about its region range. A problem of the
  // package as a whole has an empty picture name, so its line starts with the colon.
  std::vector<std::string> lines;
  for (const auto& p : AssetChecker(dir.path()).check()) {
    if (!p.warning) lines.push_back(p.picture + ": " + p.message);
  }
  // An ASSERT, because the next lines index the list and must not run on a shorter one.
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], ": the tag \"shapes\" has no string");
  EXPECT_NE(lines[1].find("Trio: the art file"), std::string::npos) << lines[1];
  std::ostringstream out;
  // Errors turn the exit code to 1. The report counts the two errors as problems and leaves Duo's
  // warning out of that number.
  EXPECT_EQ(AssetChecker::run(dir.path(), out), 1);
  EXPECT_NE(out.str().find("2 problems"), std::string::npos) << out.str();
}

TEST(AssetChecker, WarnsAboutArtThatNoPictureUses) {
  testing::TempDir dir;
  writePackage(dir.path(), kDuo, "<string id=\"shapes\"><![CDATA[SHAPES]]></string>");
  // The catalogue stays as it was, so the copy is an art file without an entry.
  fs::copy_file(dir.path() / "art" / "pictures" / "Duo.svg",
                dir.path() / "art" / "pictures" / "OldDuo.svg");
  const auto problems = AssetChecker(dir.path()).check();
  // The problem is looked up by its text, since Duo's own region warning is in the list as well.
  const auto stray = std::find_if(problems.begin(), problems.end(), [](const auto& p) {
    return p.message.find("OldDuo.svg belongs to no picture") != std::string::npos;
  });
  ASSERT_NE(stray, problems.end());
  EXPECT_TRUE(stray->warning);
  EXPECT_EQ(stray->picture, "");
}

/// A package holding the pieces fixture as "Pieces" with the given tag list and tags.
void writePiecesPackage(const fs::path& root, const std::string& tagList, const std::string& tags) {
  std::string strings;
  for (const char* tag : {"shapes", "patterns"})
    strings += std::string("<string id=\"") + tag + "\"><![CDATA[x]]></string>";
  // writePackage goes first because it makes the folders and the string table. Its Duo.svg is then
  // removed, as art without an entry would add a warning, and its catalogue is replaced, since
  // opening an ofstream empties the file.
  writePackage(root, "", strings);
  fs::copy_file(kFixtures / "pictures" / "pieces.svg", root / "art" / "pictures" / "Pieces.svg");
  fs::remove(root / "art" / "pictures" / "Duo.svg");
  std::ofstream(root / "data" / "content.xml")
      << "<contents><tags>" << tagList << "</tags><content name=\"Pieces\" "
      << "className=\"ContentPieces\" visible=\"true\" tag=\"" << tags << "\"><palette>"
      << "<color>0xff0000</color><color>0x0000ff</color></palette>"
      << "<blinksPalette><color>0xffffff</color></blinksPalette></content></contents>";
}

TEST(AssetChecker, HoldsPiecesAndTagsToWhatTheChildrenNeed) {
  // The second and third cases both have a single picture under "patterns", but only the third
  // also lists last_open and finished, and only there is the strip's minimum of 4 pictures
  // reported.
  const std::string tabs = "<tag name=\"all\"/><tag name=\"last_open\"/><tag name=\"finished\"/>";
  struct Case {
    const char* what;
    std::string tagList;
    const char* tags;
    std::vector<std::string> errors;  // every error line, in order
    // The shortest piece side the checker should demand. The fixture's 20 x 20 piece fails at 30
    // and passes at 12.
    int minSide;
  } cases[] = {
      {"a picture for young children with a 20 x 20 piece",
       "<tag name=\"all\"/>",
       "all",
       {"Pieces: region 2 (\"squares\") has 1 piece under 30 x 30 px, the smallest 20 x 20 px at "
        "(170, 10); pictures for young children need pieces of at least 30 x 30"},
       30},
      {"a pattern for older children",
       "<tag name=\"all\"/><tag name=\"patterns\"/>",
       "all,patterns",
       {},
       12},
      {"a strip tag with one picture",
       tabs + "<tag name=\"patterns\"/>",
       "all,patterns",
       {": the tag \"patterns\" of the gallery's strip lists 1 picture on a first start; it "
        "needs at least 4"},
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    writePiecesPackage(dir.path(), c.tagList, c.tags);
    AssetChecker checker(dir.path());
    std::vector<std::string> errors;
    for (const auto& p : checker.check()) {
      if (!p.warning) errors.push_back(p.picture + ": " + p.message);
    }
    // The whole list is compared, so an unexpected extra error fails the case just as a missing
    // one does.
    EXPECT_EQ(errors, c.errors);
    ASSERT_EQ(checker.summaries().size(), 1u);
    const AssetChecker::PictureSummary& summary = checker.summaries().front();
    // The art is the same in each case, and so is its smallest piece; only the demanded side
    // changes with the tags.
    EXPECT_EQ(summary.minPieceSide, c.minSide);
    EXPECT_EQ(summary.pieceWidth, 20);
    EXPECT_EQ(summary.pieceHeight, 20);
    EXPECT_EQ(summary.pieceColour, 2);
    EXPECT_EQ(summary.pieceRegion, "squares");
  }
}

TEST(AssetChecker, ListsEveryPictureWithItsSmallestPieceAndChecksOnlyTheArtAskedFor) {
  testing::TempDir dir;
  writePiecesPackage(dir.path(), "<tag name=\"all\"/><tag name=\"patterns\"/>", "all,patterns");
  std::ostringstream out;
  // The 20 px piece meets the limit of 12 that "patterns" brings, so the run passes, and the
  // picture is listed although nothing is wrong with it.
  EXPECT_EQ(AssetChecker::run(dir.path(), out), 0) << out.str();
  EXPECT_NE(out.str().find("picture: Pieces [all,patterns] smallest piece 20 x 20 px in region 2 "
                           "(\"squares\"), at least 12\n"),
            std::string::npos)
      << out.str();
  // A broken art file is not looked at when another picture is asked for.
  std::ofstream(dir.path() / "art" / "pictures" / "Pieces.svg") << "<svg><g";
  std::ostringstream only;
  // The last argument names the pictures whose art is checked. "Other" matches no entry, so no
  // picture is listed and the cut-off Pieces.svg causes no error; naming Pieces brings the error
  // out.
  EXPECT_EQ(AssetChecker::run(dir.path(), only, {"Other"}), 0) << only.str();
  EXPECT_EQ(only.str().find("picture: "), std::string::npos) << only.str();
  std::ostringstream all;
  EXPECT_EQ(AssetChecker::run(dir.path(), all, {"Pieces"}), 1) << all.str();
  EXPECT_NE(all.str().find("error: Pieces: "), std::string::npos) << all.str();
}

TEST(AssetChecker, AMissingCatalogueIsOneProblem) {
  testing::TempDir dir;
  writePackage(dir.path(), kDuo);
  fs::remove(dir.path() / "data" / "content.xml");
  const auto problems = AssetChecker(dir.path()).check();
  // Guards back() below, which must not be called on an empty list.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.back().message.find("is missing"), std::string::npos);
}

/// The literal ids passed to getCopy in a source text: `getCopy(`, optional blanks, a quoted id.
std::vector<std::string> literalCopyIds(const std::string& text) {
  std::vector<std::string> ids;
  const std::string call = "getCopy(";
  // Each search starts one character after the last hit, so a skipped call cannot stall the loop.
  // In `getCopy( "saving"` the index moves over the blank to the quote and the id is the text up
  // to the next quote; in `getCopy(id)` it lands on a letter and the call is skipped.
  for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
    std::size_t i = at + call.size();
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '"') continue;
    const std::size_t close = text.find('"', i + 1);
    // With no quote left in the text, no later call can hold a literal id either, so the scan can
    // stop.
    if (close == std::string::npos) break;
    ids.push_back(text.substr(i + 1, close - i - 1));
  }
  return ids;
}

// The list of string ids the checker holds is the list the code asks for: every literal id
// passed to getCopy in the sources must be on it.
TEST(AssetChecker, KnowsEveryStringIdTheSourcesAskFor) {
  // The sources are expected in a src folder beside the assets folder; without it the test fails
  // rather than passing with nothing scanned.
  const fs::path sources = kAssets.parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(sources));
  // The set holds views, not copies, so the ids must outlive it. Its two ends come from separate
  // calls, which must therefore refer to the same container.
  const std::set<std::string_view> known(AssetChecker::usedStringIds().begin(),
                                         AssetChecker::usedStringIds().end());
  // The scanner is tried on a known text first, because one that found nothing would let the loop
  // below pass.
  ASSERT_EQ(literalCopyIds("label = LanguageManager::getCopy( \"saving\", {name}); getCopy(id);"),
            std::vector<std::string>{"saving"})
      << "the scan must see a literal call and skip one with a variable";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++files;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& id : literalCopyIds(text)) {
      // An EXPECT lets the walk go on, so one run names each unknown id with the file that asks
      // for it.
      EXPECT_TRUE(known.count(id)) << id << " in " << entry.path();
    }
  }
  // Guards against a walk that matched hardly any files and so proved nothing.
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace pimora
