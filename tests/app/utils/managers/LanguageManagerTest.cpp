/*
 * Drives the static LanguageManager by two routes: parse(), which fills the string table from XML
 * text at once, and loadData(), which delivers its result only when the test scheduler steps.
 * Lookups through getCopy then show what the table holds, an unknown id coming back in square
 * brackets. Packages built in a temporary folder supply good, broken and absent language files,
 * and the last test reads the shipped assets instead. The manager's state outlives a single load,
 * so a test that loads several times must reset it in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "app/support/AppTestSupport.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

using testing::AppTest;
using testing::TempDir;

// Reads in binary so that line ends reach the parser unchanged. A file that cannot be opened gives
// an empty string, which loadSample then reports as a failed parse.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class LanguageManagerTest : public AppTest {
 protected:
  // ASSERT_TRUE returns only from this helper, so after a failed parse the calling test still runs
  // on and its lookups fail as well.
  void loadSample() {
    std::string error;
    ASSERT_TRUE(
        LanguageManager::parse(readFile(PIMORA_TEST_FIXTURES "/languages/sample.xml"), &error))
        << error;
  }
  /// A package whose language file holds `xml` (none when null).
  std::filesystem::path package(const char* xml) {
    // The counter gives each call its own folder, so one case never finds the file that an earlier
    // case wrote.
    const auto dir = packages_.path() / std::to_string(count_++);
    std::filesystem::create_directories(dir / "languages");
    // Null leaves the languages folder empty, while "" still creates a file of zero bytes; the
    // "missing" and "empty" failure cases differ only in this. The temporary stream closes at the
    // end of the statement, so the text is on disk before the path is returned.
    if (xml) std::ofstream(dir / "languages" / "en.xml") << xml;
    return dir;
  }

 private:
  TempDir packages_;
  int count_ = 0;
};

TEST_F(LanguageManagerTest, GetCopyFillsPlaceholdersInOrderAndBreaksLines) {
  loadSample();
  struct Case {
    const char* id;
    std::initializer_list<std::string_view> replacements;
    const char* expected;
  };
  // Each @@ takes the next replacement from the left. Surplus replacements are dropped, and
  // markers without one stay visible: "pair" with only "salt" gives "salt and @@". Inserted text
  // is not scanned again, so {"@@", "x"} gives "@@ and x". A backslash followed by n becomes a
  // line break inside a replacement too.
  const Case cases[] = {
      {"saving", {}, "SAVING..."},
      {"saving", {"ignored"}, "SAVING..."},
      {"pair", {"salt", "pepper"}, "salt and pepper"},
      {"pair", {"salt"}, "salt and @@"},
      {"pair", {}, "@@ and @@"},
      {"pair", {"a", "b", "c"}, "a and b"},
      {"pair", {"@@", "x"}, "@@ and x"},
      {"pair", {"", "x"}, " and x"},
      {"pair", {"one\\ntwo", "z"}, "one\ntwo and z"},
      {"lines", {}, "first\nsecond\nthird"},
      {"markup", {}, "<font color=\"#FB72A9\">pink</font> & <br>more"},
      {"entities", {}, "Tom & Jerry <3"},
      {"nested", {}, "found at any depth"},
      {"repeated", {}, "second"},
      {"empty", {}, ""},
      {"mixed_case", {}, "stored lower case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LanguageManager::getCopy(c.id, c.replacements), c.expected);
  }
}

TEST_F(LanguageManagerTest, UnknownAndCapitalisedIdsAreBracketed) {
  loadSample();
  // The requested id must match exactly: neither capitals nor a trailing space are forgiven, and
  // the brackets repeat the id just as it was asked for. Replacements make no difference to an
  // unknown id.
  const char* ids[] = {"missing", "Saving", "SAVING", "Mixed_Case", "", "saving "};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LanguageManager::getCopy(id), "[" + std::string(id) + "]");
    EXPECT_EQ(LanguageManager::getCopy(id, {"x"}), "[" + std::string(id) + "]");
  }
}

TEST_F(LanguageManagerTest, MalformedXmlLeavesTheTableAlone) {
  loadSample();
  std::string error;
  // The first text is not well-formed, since content is never closed. The second is valid XML but
  // has no strings element, which is why its error must name that element.
  EXPECT_FALSE(LanguageManager::parse("<content><strings><string id=\"a\">x</strings>", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(LanguageManager::parse("<content/>", &error));
  EXPECT_NE(error.find("strings"), std::string::npos);
  // A failed parse must keep the earlier strings, so the sample's entry is still found after both
  // failures.
  EXPECT_EQ(LanguageManager::getCopy("saving"), "SAVING...");
}

TEST_F(LanguageManagerTest, LoadsAsynchronouslyAndAnnouncesOnce) {
  makeContext(720, 1280, package(R"(<content><strings>
      <string id="loading"><![CDATA[LOADING...]]></string></strings></content>)"));
  int ready = 0;
  auto connection = LanguageManager::onReady().add([&] {
    ++ready;
    // Looked up inside the listener because the table has to be filled before onReady fires; code
    // that reacts to the signal reads its copy right there.
    EXPECT_EQ(LanguageManager::getCopy("loading"), "LOADING...");
  });
  LanguageManager::loadData(context());
  LanguageManager::loadData(context());  // a second call changes nothing
  // loadData only starts the work. Until the scheduler steps, the signal, the ready flag and the
  // table all stay as they were.
  EXPECT_EQ(ready, 0);
  EXPECT_FALSE(LanguageManager::ready());
  EXPECT_EQ(LanguageManager::getCopy("loading"), "[loading]") << "nothing before onReady";
  scheduler().step(0);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(LanguageManager::ready());
  EXPECT_FALSE(LanguageManager::failed());
  LanguageManager::loadData(context());
  // Leaves time for a second load to arrive, so the unchanged count shows that a finished load is
  // not repeated.
  scheduler().runFor(100);
  EXPECT_EQ(ready, 1) << "never reloaded";
  EXPECT_EQ(LanguageManager::language(), "en");
  EXPECT_EQ(LanguageManager::fileName(), "languages/en.xml");
}

TEST_F(LanguageManagerTest, AMissingOrBrokenFileReportsOneFailure) {
  struct Case {
    const char* name;
    const char* xml;
    const char* reason;
  };
  const Case cases[] = {{"missing", nullptr, "is missing"},
                        {"a folder", "", "cannot be read"},
                        {"empty", "", "malformed"},
                        {"broken", "<content><strings><string id='a'>", "malformed"},
                        {"no strings", "<content/>", "malformed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from the unloaded state; otherwise the failure of the case before would
    // still be recorded when this one loads.
    LanguageManager::resetForTests();
    std::filesystem::path dir = package(c.xml);
    // Swaps the empty file for a directory of the same name. The path then exists but cannot be
    // read as a file, which separates "cannot be read" from "is missing".
    if (std::string_view(c.name) == "a folder") {
      std::filesystem::remove(dir / "languages" / "en.xml");
      std::filesystem::create_directory(dir / "languages" / "en.xml");
    }
    makeContext(720, 1280, dir);
    int ready = 0;
    std::string reported;
    auto onReady = LanguageManager::onReady().add([&] { ++ready; });
    // Appends instead of assigning, so a second report would double the text and no longer equal
    // errorMessage() below.
    auto onError = LanguageManager::onError().add([&](const std::string& m) { reported += m; });
    ::testing::internal::CaptureStderr();
    LanguageManager::loadData(context());
    scheduler().step(0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(LanguageManager::failed());
    EXPECT_FALSE(LanguageManager::ready());
    EXPECT_NE(reported.find(c.reason), std::string::npos) << reported;
    EXPECT_NE(reported.find("en.xml"), std::string::npos) << reported;
    EXPECT_EQ(LanguageManager::errorMessage(), reported);
    // One newline means one log line for each failure, and the next check ties that line to the
    // reported message.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(reported), std::string::npos);
  }
}

TEST_F(LanguageManagerTest, TheShippedFileHasEveryIdTheAppShows) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  LanguageManager::loadData(context());
  scheduler().step(0);
  ASSERT_TRUE(LanguageManager::ready());
  struct Fixed {
    const char* id;
    const char* text;
  };
  const Fixed fixed[] = {
      {"settings", "Settings"},
      {"sounds", "Sounds"},
      {"music", "Music"},
      {"vibrations", "Vibrations"},
      {"autoswitch_change_color", "Automatic color change"},
      {"autofill_threshold", "Automatic filling"},
      {"autofill_threshold_subtext", "Missing 2% of the layer will be filled automatically."},
      {"privacy_policy", "Privacy policy"},
      {"rodo_policy", "RODO policy"},
      {"all", "ALL"},
      {"loading", "LOADING..."},
      {"saving", "SAVING..."},
  };
  for (const Fixed& f : fixed) EXPECT_EQ(LanguageManager::getCopy(f.id), f.text) << f.id;
  EXPECT_EQ(LanguageManager::getCopy("contact", {"hello@example.com"}),
            "Contact: hello@example.com");

  // Only the presence of these ids is checked, not their wording: the text must be neither empty
  // nor the bracketed id that marks an unknown string.
  const char* ours[] = {"hide_finished",
                        "turn_off_backlight",
                        "turn_off_backlight_subtitle",
                        "eula",
                        "last_open",
                        "finished",
                        "no_content",
                        "choose_how_you_want_to_paint",
                        "sprinkling_from_above",
                        "brush_under_your_finger",
                        "understand",
                        "accelerate_spreading_glitter_for_30_seconds"};
  for (const char* id : ours) {
    const std::string text = LanguageManager::getCopy(id);
    EXPECT_FALSE(text.empty()) << id;
    EXPECT_NE(text, "[" + std::string(id) + "]") << id;
  }
  // Every tag of the shipped catalogue is a string id too.
  pugi::xml_document catalogue;
  ASSERT_TRUE(catalogue.load_file(PIMORA_TEST_ASSETS "/data/content.xml"));
  int tags = 0;
  for (const pugi::xpath_node& tag : catalogue.select_nodes("//tag")) {
    const std::string name = tag.node().attribute("name").value();
    ++tags;
    EXPECT_NE(LanguageManager::getCopy(name), "[" + name + "]") << name;
  }
  // Guards the loop above, which would pass without checking anything if the query found no tags.
  EXPECT_GE(tags, 16);
}

}  // namespace
}  // namespace pimora
