/*
 * Tests the picture catalogue from XML file to filtered lists. Loading reads tags and picture
 * records, drops entries with unsafe or missing names and overlays what the store holds under the
 * picture's class name; palettes stay unparsed until first read, when stored progress is merged in
 * by position. Tag lists are then computed on request from the records, their tags and the
 * settings. The catalogue is static and loads once until it is reset, whereas the store survives a
 * reset. Stored data therefore has to be written before the load, or before the first palette
 * read, to have an effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/support/CatalogueTestSupport.h"
#include "platform/raster/Surface.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/ContentManager.h"

namespace pimora {
namespace {

using nlohmann::json;
using testing::CatalogueTest;

using Names = std::vector<std::string>;

// Reduces a list to its class names, so one comparison checks membership and order together.
Names classNames(const std::vector<ContentVOPtr>& list) {
  Names names;
  for (const ContentVOPtr& record : list) names.push_back(record->className);
  return names;
}

/// A picture entry; `filled` gives it one colour that starts completed, so it is finished.
std::string entry(const std::string& name, const std::string& tags, bool filled = false) {
  // The class name is the name with a C in front, so entry("A", ...) is looked up as "CA". The
  // presence of the filled attribute is what counts, not its value.
  return "<content name=\"" + name + "\" className=\"C" + name + "\" visible=\"true\" tag=\"" +
         tags + "\"><palette><color" + (filled ? " filled=\"1\"" : "") +
         "><![CDATA[0x102030]]></color></palette></content>";
}

std::string catalogue(const std::string& entries) {
  return "<contents><tags><tag name=\"all\"/><tag name=\"last_open\"/><tag name=\"finished\"/>"
         "<tag name=\"people\"/></tags>" +
         entries + "</contents>";
}

class ContentManagerTest : public CatalogueTest {};

TEST_F(ContentManagerTest, TheShippedCatalogueListsTheTagsInOrderAndSoundPictures) {
  ASSERT_TRUE(loadFrom(PIMORA_TEST_ASSETS)) << error_.value_or("");
  EXPECT_EQ(ContentManager::getTags(),
            (Names{"all", "last_open", "finished", "new", "popular", "real", "pixel", "cartoon",
                   "animals", "food", "flowers", "people", "landscapes", "fruits", "christmas",
                   "sea", "dinosaurs", "space", "vehicles", "fairy_tale", "buildings", "seasons",
                   "patterns"}));
  // Guards the loop below, which would pass without checking anything on an empty catalogue.
  ASSERT_GE(ContentManager::contentLength(), 3u);
  EXPECT_EQ(ContentManager::contentLength(), ContentManager::getContent().size());
  for (const ContentVOPtr& record : ContentManager::getContent()) {
    SCOPED_TRACE(record->name);
    EXPECT_TRUE(ContentManager::isSafeName(record->name));
    EXPECT_EQ(record->className, "Content" + record->name);
    EXPECT_EQ(record->tag.front(), "all");
    EXPECT_FALSE(record->colorBlinksPalette.empty());
    EXPECT_FALSE(record->colorPalette().empty());
    // The catalogue ships no picture whose colours all start filled. Such a picture would count as
    // finished before anyone had painted it.
    EXPECT_FALSE(record->isFinished());
    for (const std::string& tag : record->tag) {
      if (tag == ContentManager::COMING_NEXT) continue;  // a role, not a gallery tag
      EXPECT_NE(std::find(ContentManager::getTags().begin(), ContentManager::getTags().end(), tag),
                ContentManager::getTags().end())
          << "tag " << tag << " is not in the tag list";
    }
  }
  // The pictures announced as coming next show only in their own list.
  const std::size_t comingNext =
      ContentManager::getContentByTag(ContentManager::COMING_NEXT).size();
  EXPECT_GE(comingNext, 1u);
  // The subtraction works because the loop above found "all" as the first tag of each picture, so
  // those marked as coming next are the only ones missing from the list.
  EXPECT_EQ(ContentManager::getContentByTag("all").size(),
            ContentManager::contentLength() - comingNext);
}

TEST_F(ContentManagerTest, ReadsEveryTagAndPictureOfTheDocumentInOrder) {
  ASSERT_TRUE(loadFixture("edge.xml")) << error_.value_or("");
  EXPECT_EQ(ContentManager::getTags(), (Names{"all", "cartoon", "new"}));
  EXPECT_EQ(classNames(ContentManager::getContent()),
            (Names{"ContentCaps", "ContentBare", "ContentNested"}));
}

// Three pictures cover the odd cases: attributes in unusual forms, attributes and children left
// out, and well-formed values next to a particle size that is out of range.
TEST_F(ContentManagerTest, ReadsPictureAttributesAndChildren) {
  ASSERT_TRUE(loadFixture("edge.xml"));

  ContentVOPtr caps = record("ContentCaps");
  ASSERT_TRUE(caps);
  EXPECT_EQ(caps->name, "Caps");
  EXPECT_EQ(caps->tag, (Names{"all", "cartoon", "new"})) << "spaces removed, lower case";
  EXPECT_FALSE(caps->visible) << "only the text \"true\" is true";
  EXPECT_FALSE(caps->isNew);
  EXPECT_EQ(caps->showShift, 0);
  EXPECT_DOUBLE_EQ(caps->particleSize, 4.5) << "the first particle child counts";
  EXPECT_EQ(caps->colorBlinksPalette, (ColorList{0xFFFFFF, 0xFF0000})) << "first color only";
  EXPECT_EQ(caps->globalFlashlightColor1, 0xABCDEFu);
  EXPECT_EQ(caps->globalFlashlightColor2, 0x010203u);
  // NaN stands for a picture that was never opened, since no number is set aside for that.
  EXPECT_TRUE(std::isnan(caps->lastOpen));

  ContentVOPtr bare = record("ContentBare");
  ASSERT_TRUE(bare);
  // Splitting an absent attribute yields one empty string rather than an empty list, so code that
  // walks the tags has to expect an empty name.
  EXPECT_EQ(bare->tag, (Names{""})) << "no tag attribute is one empty tag";
  EXPECT_FALSE(bare->visible);
  EXPECT_DOUBLE_EQ(bare->particleSize, 6);
  EXPECT_EQ(bare->globalFlashlightColor1, ContentVO::FLASHLIGHT_COLOR_1);
  EXPECT_EQ(bare->globalFlashlightColor2, ContentVO::FLASHLIGHT_COLOR_2);
  EXPECT_EQ(bare->colorBlinksPalette, (ColorList{0xFFFFFF})) << "blinks need one colour";
  EXPECT_TRUE(bare->colorPalette().empty());
  // Finished means that no colour is left unfilled, which holds trivially when there are no
  // colours.
  EXPECT_TRUE(bare->isFinished()) << "an empty palette counts as finished";

  ContentVOPtr nested = record("ContentNested");
  ASSERT_TRUE(nested);
  EXPECT_TRUE(nested->visible);
  EXPECT_TRUE(nested->isNew);
  EXPECT_EQ(nested->showShift, 12);
  EXPECT_DOUBLE_EQ(nested->particleSize, 6) << "a size that is not positive gives the default";
}

// The accepted range is above 0 and up to 50, with 50 itself included. A missing particle child is
// normal and stays silent, while a value that is present but unusable gives the default 6 and a
// log line. Text such as "nan" and "inf" may parse as a number, so it has to be refused as well.
TEST_F(ContentManagerTest, ParticleSizesOutsideTheirRangeGiveTheDefaultWithALogLine) {
  const struct {
    const char* size;  // null: no particle child
    double expected;
    bool logged;
  } cases[] = {{nullptr, 6, false}, {"4.5", 4.5, false}, {"50", 50, false}, {"0.5", 0.5, false},
               {"0", 6, true},      {"-3", 6, true},     {"50.5", 6, true}, {"1e9", 6, true},
               {"nan", 6, true},    {"inf", 6, true},    {"big", 6, true},  {"", 6, true}};
  std::string entries;
  int i = 0;
  for (const auto& c : cases) {
    // Numbers the pictures by table row, P0, P1 and so on, so the second loop can find the record
    // for a row by counting the same way.
    entries += "<content name=\"P" + std::to_string(i) + "\" className=\"CP" + std::to_string(i) +
               "\">" + (c.size ? "<particle size=\"" + std::string(c.size) + "\"/>" : "") +
               "</content>";
    ++i;
  }
  ::testing::internal::CaptureStderr();
  // Standard error is captured around the load alone, so failure messages from the checks below
  // are still printed.
  const bool ready = load(catalogue(entries));
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ready) << log;
  i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size ? c.size : "no particle child");
    const std::string name = "P" + std::to_string(i++);
    EXPECT_DOUBLE_EQ(record("C" + name)->particleSize, c.expected);
    // The closing quote is part of the search text. Without it, P1 would also match the lines
    // about P10 and P11.
    EXPECT_EQ(log.find("of \"" + name + "\" is not a number") != std::string::npos, c.logged)
        << log;
  }
}

// Palettes are costly enough to be left alone while loading. The first colorPalette call parses
// one and the record then owns it, so later reads return the same list and the same colour
// objects, and changes made to them are kept.
TEST_F(ContentManagerTest, ParsesThePaletteOnFirstReadAndKeepsIt) {
  ASSERT_TRUE(loadFixture("edge.xml"));
  ContentVOPtr caps = record("ContentCaps");
  ASSERT_TRUE(caps);
  EXPECT_FALSE(caps->hasColorPalette()) << "reading the catalogue leaves palettes unparsed";

  const ColorVOList& palette = caps->colorPalette();
  ASSERT_EQ(palette.size(), 4u);
  // Compares addresses, not contents: a second parse with equal colours would still lose progress
  // recorded in the first.
  EXPECT_EQ(&caps->colorPalette(), &palette);
  EXPECT_EQ(caps->colorPalette()[0], palette[0]) << "later reads give the same records";

  // A single colour becomes the generated shades, which are also the colours to go back to.
  EXPECT_EQ(palette[0]->colors, PaletteGenerator::generate(0xF5F2AA));
  ASSERT_EQ(palette[0]->colors.size(), 21u);
  // The generated list of 21 shades begins with the source colour four times over.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(palette[0]->colors[i], 0xF5F2AAu);
  EXPECT_EQ(palette[0]->oryginalColors, palette[0]->colors);
  EXPECT_TRUE(palette[0]->filled) << "filled=\"false\" is present, so the layer starts filled";
  // A colour without flash colours of its own takes the two from its picture. The next entry gives
  // its own pair and keeps it.
  EXPECT_EQ(palette[0]->flashColor, 0xABCDEFu) << "the picture's flashlight colour";
  EXPECT_EQ(palette[0]->flashColor2, 0x010203u);
  // The store was not touched here, so the setting is at its default and the low threshold
  // applies.
  EXPECT_DOUBLE_EQ(palette[0]->autoFillPercentage, AppManager::AUTOFILL_LOW_THRESHOLD_PERCENTAGE);

  // A list of colours stays as written.
  EXPECT_EQ(palette[1]->colors, (ColorList{0xF5F2AA, 0xF1DF83}));
  EXPECT_EQ(palette[1]->oryginalColors, palette[1]->colors);
  EXPECT_FALSE(palette[1]->filled);
  EXPECT_EQ(palette[1]->flashColor, 0x112233u);
  EXPECT_EQ(palette[1]->flashColor2, 0x445566u);
  EXPECT_DOUBLE_EQ(palette[1]->autoFillPercentage, 97.5);

  // Unreadable colours are dropped; an entry with none keeps its place with white.
  EXPECT_EQ(palette[2]->colors, PaletteGenerator::generate(0x123456));
  // The entry must not vanish, because stored progress is matched by position and the colours
  // after it would move up by one.
  EXPECT_EQ(palette[3]->colors, PaletteGenerator::generate(0xFFFFFF));
}

TEST_F(ContentManagerTest, TheThresholdFollowsTheSettingAtTheMomentOfParsing) {
  ASSERT_TRUE(loadFixture("edge.xml"));
  // Has to come before the first palette read, since the threshold is copied into the colours at
  // that moment.
  store().setData(AppManager::AUTOFILL_THRESHOLD, false);
  const ColorVOList& palette = record("ContentCaps")->colorPalette();
  EXPECT_DOUBLE_EQ(palette[0]->autoFillPercentage, AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE);
  EXPECT_DOUBLE_EQ(palette[1]->autoFillPercentage, 97.5) << "the catalogue's own value wins";
  // Switching the setting back now comes too late for this palette. Its colours keep the high
  // threshold until the catalogue is loaded afresh.
  store().setData(AppManager::AUTOFILL_THRESHOLD, true);
  EXPECT_DOUBLE_EQ(record("ContentCaps")->colorPalette()[0]->autoFillPercentage,
                   AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE)
      << "a parsed palette is not parsed again";
}

// Calls the expansion step on its own, with one, two and no colours.
TEST_F(ContentManagerTest, GetGeneratedPalettesExpandsOnlySingleColoursInPlace) {
  ColorVOList palette;
  for (const ColorList& colors :
       {ColorList{0xF5F2AA}, ColorList{0xF5F2AA, 0xF1DF83}, ColorList{}}) {
    auto color = std::make_shared<ColorVO>();
    color->colors = colors;
    // Records the single colour as the original first. The expansion then has to refresh that list
    // too, or going back to the original colours would restore one colour instead of 21.
    color->makeOryginalColors();
    palette.push_back(color);
  }
  const ColorVOPtr first = palette[0];
  ColorVOList& same = ContentManager::getGeneratedPalettes(palette);
  EXPECT_EQ(&same, &palette);
  EXPECT_EQ(palette[0], first) << "the records are changed, not replaced";
  EXPECT_EQ(palette[0]->colors.size(), 21u);
  EXPECT_EQ(palette[0]->oryginalColors, palette[0]->colors);
  EXPECT_EQ(palette[1]->colors, (ColorList{0xF5F2AA, 0xF1DF83}));
  // An entry without colours is left empty here. The fallback to white happens while parsing the
  // catalogue, not in this step.
  EXPECT_TRUE(palette[2]->colors.empty());
}

// The order of the entries is chosen so that a list in any other order than the catalogue's would
// fail.
TEST_F(ContentManagerTest, TagListsFollowTheirRules) {
  ASSERT_TRUE(load(catalogue(entry("A", "all,people") + entry("Soon", "all,coming_next") +
                             entry("Done", "all,people,finished", true) + entry("B", "people") +
                             entry("Next2", "coming_next"))));
  struct Case {
    bool hideFinished;
    const char* tag;
    Names expected;
  };
  // Soon carries "all" but appears under coming_next alone, because that tag keeps a picture out
  // of the other lists. Hiding finished pictures takes Done out of "all" and "people", yet the
  // finished list still shows it. An unknown tag gives an empty list.
  const Case cases[] = {
      {false, "all", {"CA", "CDone"}},
      {false, "people", {"CA", "CDone", "CB"}},
      {false, "coming_next", {"CSoon", "CNext2"}},
      {false, "finished", {"CDone"}},
      {false, "nothing", {}},
      {true, "all", {"CA"}},
      {true, "people", {"CA", "CB"}},
      {true, "finished", {"CDone"}},
      {true, "coming_next", {"CSoon", "CNext2"}},
  };
  for (const Case& c : cases) {
    // The setting is read for each list, so changing it between calls works without loading again.
    store().setData(AppManager::HIDE_FINISHED, c.hideFinished);
    EXPECT_EQ(classNames(ContentManager::getContentByTag(c.tag)), c.expected)
        << c.tag << (c.hideFinished ? " with hide_finished" : "");
  }
}

TEST_F(ContentManagerTest, RecentAndFinishedListsAreNewestFirst) {
  ASSERT_TRUE(load(catalogue(entry("Old", "all") + entry("Never", "all") + entry("New", "all") +
                             entry("Mid", "all") + entry("DoneOld", "all", true) +
                             entry("DoneNew", "all", true) + entry("DoneNever", "all", true))));
  const struct {
    const char* className;
    double lastOpen;
  } times[] = {
      {"COld", 1000}, {"CNew", 3000}, {"CMid", 2000}, {"CDoneOld", 1500}, {"CDoneNew", 2500}};
  // Never and DoneNever keep their NaN time. NaN compares false with every number, so a plain
  // comparison cannot order it and the sort has to treat it separately.
  for (const auto& t : times) record(t.className)->lastOpen = t.lastOpen;
  for (const ContentVOPtr& r : ContentManager::getContent()) {
    // The finished pictures get the recent tag as well, so their absence from that list below
    // comes from being finished and not from a missing tag.
    ContentManager::addTagToContent(*r, ContentManager::TAG_LAST_OPEN);
    if (r->isFinished()) ContentManager::addTagToContent(*r, ContentManager::TAG_FINISHED);
  }

  // A picture never left has no time and goes last.
  EXPECT_EQ(classNames(ContentManager::getContentByTag("last_open")),
            (Names{"CNew", "CMid", "COld", "CNever"}))
      << "finished pictures are left out of the recent list";
  // The times are 2500, 1500 and none. The same newest-first rule applies here as in the recent
  // list.
  EXPECT_EQ(classNames(ContentManager::getContentByTag("finished")),
            (Names{"CDoneNew", "CDoneOld", "CDoneNever"}));
  EXPECT_EQ(classNames(ContentManager::getContentByTag("all")),
            (Names{"COld", "CNever", "CNew", "CMid", "CDoneOld", "CDoneNew", "CDoneNever"}))
      << "other lists keep catalogue order";

  // Lists are new each time: changing one leaves the catalogue alone.
  auto list = ContentManager::getContentByTag("all");
  list.clear();
  EXPECT_EQ(ContentManager::getContentByTag("all").size(), 7u);
}

// Records are stored under the class name before loading, since the load is what overlays them. A
// stored record replaces the catalogue's tags and time, and its mere existence makes the picture
// visible and no longer new.
TEST_F(ContentManagerTest, StoredTagsAndTimesSurviveCatalogueChanges) {
  // In this notation a list of pairs that begin with a string becomes a JSON object, and a list of
  // plain strings an array.
  store().setData("CA", json{{"tag", {"all", "people", "last_open"}}, {"lastOpen", 1234.5}});
  // JSON has no NaN, so a missing time is stored as null and read back as NaN.
  store().setData("CHidden", json{{"tag", {"all"}}, {"lastOpen", nullptr}});
  // A string where an object is expected. The picture must load as though nothing had been stored.
  store().setData("CBroken", json("not a record"));
  ASSERT_TRUE(load(catalogue(
      "<content name=\"A\" className=\"CA\" visible=\"false\" isNew=\"true\" tag=\"all,food\">"
      "<palette><color><![CDATA[0x102030]]></color></palette></content>"
      "<content name=\"Hidden\" className=\"CHidden\" visible=\"false\" isNew=\"true\" "
      "tag=\"all,coming_next\"/>"
      "<content name=\"Broken\" className=\"CBroken\" visible=\"false\" isNew=\"true\" "
      "tag=\"all\"/>")));

  ContentVOPtr a = record("CA");
  EXPECT_EQ(a->tag, (Names{"all", "people", "last_open"})) << "the stored tags replace the file's";
  EXPECT_DOUBLE_EQ(a->lastOpen, 1234.5);
  EXPECT_TRUE(a->visible);
  EXPECT_FALSE(a->isNew);
  EXPECT_EQ(classNames(ContentManager::getContentByTag("last_open")), (Names{"CA"}));
  EXPECT_EQ(classNames(ContentManager::getContentByTag("people")), (Names{"CA"}));
  // Stored tags are not merged with the file's. The catalogue lists food for this picture, but the
  // stored list lacks it, so the tag is gone.
  EXPECT_TRUE(ContentManager::getContentByTag("food").empty());

  ContentVOPtr hidden = record("CHidden");
  EXPECT_EQ(hidden->tag, (Names{"all"})) << "a stored record also lifts coming_next";
  EXPECT_TRUE(std::isnan(hidden->lastOpen));
  EXPECT_TRUE(hidden->visible);

  ContentVOPtr broken = record("CBroken");
  // Visible stays false and isNew stays true, exactly as the catalogue has them.
  EXPECT_FALSE(broken->visible) << "a stored value that is not a record is no record";
  EXPECT_TRUE(broken->isNew);
}

// Stored colours are matched to catalogue colours by index, field by field. A field that is
// missing or of the wrong type leaves the catalogue's value alone, so a catalogue may gain or lose
// colours without spoiling the stored progress of the others.
TEST_F(ContentManagerTest, StoredProgressMergesByPosition) {
  const std::string palette3 =
      "<palette><color><![CDATA[0x111111]]></color><color><![CDATA[0x222222,0x232323]]></color>"
      "<color filled=\"\"><![CDATA[0x333333]]></color></palette>";
  store().setData(
      "CShort",
      json{{"colorPalette",
            {{{"progress", 40}, {"filled", false}}, {{"progress", 100}, {"filled", true}}}}});
  store().setData("CLong", json{{"colorPalette",
                                 {{{"progress", 10}},
                                  {{"filled", true}},
                                  {{"progress", 20}},
                                  {{"progress", 99}, {"filled", true}}}}});
  // A string in place of a colour, a progress that is no number, and one above the limit. The
  // first two are ignored, and 250 is cut to 100.
  store().setData("CBad",
                  json{{"colorPalette", {"junk", {{"progress", "many"}}, {{"progress", 250}}}}});
  ASSERT_TRUE(load(catalogue("<content name=\"Short\" className=\"CShort\">" + palette3 +
                             "</content><content name=\"Long\" className=\"CLong\">" + palette3 +
                             "</content><content name=\"Bad\" className=\"CBad\">" + palette3 +
                             "</content>")));
  struct Expected {
    int progress;
    bool filled;
  };
  // In CLong the second stored colour has no progress and keeps 0, while the third has no filled
  // flag and keeps the catalogue's true.
  const struct {
    const char* className;
    std::vector<Expected> colors;
  } cases[] = {
      // Two stored colours for three: the third keeps its catalogue state.
      {"CShort", {{40, false}, {100, true}, {0, true}}},
      // Four stored colours for three: the extra one is ignored.
      {"CLong", {{10, false}, {0, true}, {20, true}}},
      // Unreadable values change nothing; progress stays within 0 to 100.
      {"CBad", {{0, false}, {0, false}, {100, true}}},
  };
  for (const auto& c : cases) {
    const ColorVOList& palette = record(c.className)->colorPalette();
    // Stops here on a wrong size, because the loop below indexes three entries.
    ASSERT_EQ(palette.size(), 3u) << c.className;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(palette[i]->progress, c.colors[i].progress) << c.className << " colour " << i;
      EXPECT_EQ(palette[i]->filled, c.colors[i].filled) << c.className << " colour " << i;
    }
  }
  EXPECT_EQ(record("CShort")->colorPalette()[1]->colors, (ColorList{0x222222, 0x232323}))
      << "the stored record holds no colours that reach the palette";
}

// Follows a full cycle: load, paint, store the records, reset, load again. One picture ends
// finished, one half done and one untouched, so the lists afterwards show all three states side by
// side.
TEST_F(ContentManagerTest, WorkLeftOnABoardComesBackInTheNextRun) {
  const std::string pictures =
      "<content name=\"Painted\" className=\"CPainted\" visible=\"false\" isNew=\"true\" "
      "tag=\"all,people\"><palette><color><![CDATA[0x111111]]></color>"
      "<color><![CDATA[0x222222, 0x232323]]></color></palette></content>" +
      entry("Started", "all,people") + entry("Untouched", "all,people");
  ASSERT_TRUE(load(catalogue(pictures)));

  // The board finishes one picture and leaves another half done, writing each record as it
  // leaves (the records are what the store keeps between runs).
  ContentVOPtr painted = record("CPainted");
  // Reading the palette parses it and hands out the live colour objects, so these changes are seen
  // by toObject below.
  for (const ColorVOPtr& color : painted->colorPalette()) {
    color->filled = true;
    color->progress = 100;
  }
  painted->lastOpen = 2000;
  ContentManager::addTagToContent(*painted, ContentManager::TAG_LAST_OPEN);
  ContentManager::addTagToContent(*painted, ContentManager::TAG_FINISHED);
  // Written last, after the colours, the time and the tags are set, because the stored object is a
  // snapshot.
  store().setData(painted->className, painted->toObject());
  ContentVOPtr started = record("CStarted");
  started->colorPalette()[0]->progress = 42;
  started->lastOpen = 1000;
  ContentManager::addTagToContent(*started, ContentManager::TAG_LAST_OPEN);
  store().setData(started->className, started->toObject());

  // The next run reads the same catalogue with the same store.
  ContentManager::resetForTests();
  // The reset cleared the catalogue but not the store, which is just the situation at the next
  // start.
  ASSERT_TRUE(load(catalogue(pictures)));
  ContentVOPtr again = record("CPainted");
  // The old record is still held by the test, so the new one cannot happen to lie at the same
  // address and the comparison means something.
  ASSERT_NE(again, painted) << "a fresh record";
  EXPECT_TRUE(again->visible);
  EXPECT_FALSE(again->isNew);
  EXPECT_DOUBLE_EQ(again->lastOpen, 2000);
  // The catalogue's tags come first, then the two the board added, in the order of adding.
  EXPECT_EQ(again->tag, (Names{"all", "people", "last_open", "finished"}));
  ASSERT_EQ(again->colorPalette().size(), 2u);
  EXPECT_EQ(again->colorPalette()[1]->colors, (ColorList{0x222222, 0x232323}));
  EXPECT_EQ(again->colorPalette()[0]->progress, 100);
  EXPECT_TRUE(again->isFinished()) << "the stored filled flags make it finished again";
  EXPECT_EQ(record("CStarted")->colorPalette()[0]->progress, 42);
  // No record was stored for this picture, so it begins from the catalogue's state.
  EXPECT_EQ(record("CUntouched")->colorPalette()[0]->progress, 0);

  store().setData(AppManager::HIDE_FINISHED, false);
  // Hiding is switched off, and the finished picture is still missing: the recent list leaves it
  // out whatever the setting.
  EXPECT_EQ(classNames(ContentManager::getContentByTag("last_open")), (Names{"CStarted"}));
  EXPECT_EQ(classNames(ContentManager::getContentByTag("finished")), (Names{"CPainted"}));
  EXPECT_EQ(classNames(ContentManager::getContentByTag("people")),
            (Names{"CPainted", "CStarted", "CUntouched"}));
  store().setData(AppManager::HIDE_FINISHED, true);
  EXPECT_EQ(classNames(ContentManager::getContentByTag("people")),
            (Names{"CStarted", "CUntouched"}));
  EXPECT_EQ(classNames(ContentManager::getContentByTag("finished")), (Names{"CPainted"}));
}

TEST_F(ContentManagerTest, TagsAreAddedOnceAndRemovedOneAtATime) {
  ContentVO record;
  // The doubled "all" is deliberate. Adding "people" changes nothing, "last_open" goes to the end,
  // and removing "all" takes the first of the two and leaves the other. Removing an unknown tag
  // has no effect.
  record.tag = {"all", "people", "all"};
  ContentManager::addTagToContent(record, "people");
  ContentManager::addTagToContent(record, "last_open");
  EXPECT_EQ(record.tag, (Names{"all", "people", "all", "last_open"}));
  ContentManager::removeTagFromContent(record, "all");
  ContentManager::removeTagFromContent(record, "missing");
  EXPECT_EQ(record.tag, (Names{"people", "all", "last_open"}));
}

// A failed look-up gives a null pointer, an empty node or an empty palette, according to the
// return type, and does not raise an error.
TEST_F(ContentManagerTest, LookUpsOfUnknownPicturesGiveNothing) {
  ASSERT_TRUE(loadFixture("edge.xml"));
  EXPECT_EQ(ContentManager::getContentByClassName("ContentMissing"), nullptr);
  EXPECT_FALSE(ContentManager::getXMLNodeByClassName("ContentMissing"));
  // The parsed document stays available after loading, which the late parsing of palettes relies
  // on.
  EXPECT_STREQ(ContentManager::getXMLNodeByClassName("ContentNested").attribute("name").value(),
               "Nested");
  EXPECT_TRUE(ContentManager::parseContentPalette("ContentMissing").empty());

  // A record the catalogue does not know parses to an empty palette.
  ContentVO stray;
  // This record was made by hand and is not part of the catalogue, so reading its palette finds no
  // node to parse.
  stray.className = "ContentMissing";
  EXPECT_TRUE(stray.colorPalette().empty());
}

// One bad entry must not cost the user the whole catalogue: loading still succeeds, the sound
// entries stay in order and each refusal can be found in the log.
TEST_F(ContentManagerTest, UnsafeOrMissingNamesAreSkippedWithALogLine) {
  ::testing::internal::CaptureStderr();
  const bool ready = loadFixture("unsafe_names.xml");
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ready) << log;
  EXPECT_EQ(classNames(ContentManager::getContent()), (Names{"ContentGood01", "ContentGood02"}));
  EXPECT_EQ(ContentManager::getTags(), (Names{"all", "others"}));
  // The dots are searched for with their quotes, because a bare ".." would already match the lines
  // about "../../escape" and "a..b".
  for (const char* shown :
       {"../../escape", "sub/dir", "back\\slash", "\"..\"", "\".\"", "a..b", "tab?name",
        "line?feed", "has no name", "has no className", "ContentGood01Again", "\"Other\""}) {
    EXPECT_NE(log.find(shown), std::string::npos) << "no log line about " << shown << ":\n" << log;
  }
}

TEST_F(ContentManagerTest, SafeNamesStayInsideTheirFolder) {
  // A single dot inside a name is allowed. The UTF-8 bytes of the last name lie above 0x7F and
  // must not pass for control characters, which needs care where char is signed.
  for (const char* good : {"449Aniol21", "Sun01", "a.b", "ünï"}) {
    EXPECT_TRUE(ContentManager::isSafeName(good)) << good;
  }
  // Both kinds of slash are refused on every platform, two dots in a row are refused even in the
  // middle of a name, and so are control characters including 0x7F.
  for (const char* bad :
       {"", ".", "..", "../x", "x/..", "a/b", "/abs", "a\\b", "a..b", "a\tb", "a\x7f", "\x01"}) {
    EXPECT_FALSE(ContentManager::isSafeName(bad)) << bad;
  }
}

TEST_F(ContentManagerTest, MissingOrDamagedCataloguesReportAnError) {
  struct Case {
    const char* fixture;  // null: no file at all; "/": a folder in its place
    const char* says;
  };
  for (const Case& c :
       {Case{nullptr, "is missing"}, Case{"/", "cannot be read: it is not a file"},
        Case{"malformed.xml", "is damaged"}, Case{"wrong_root.xml", "not <contents>"},
        Case{"empty.xml", "is damaged"}}) {
    SCOPED_TRACE(c.fixture ? c.fixture : "no file");
    // Needed in each round, because after one attempt, even a failed one, loadData does nothing
    // until a reset.
    ContentManager::resetForTests();
    // Clears what the round before left, which may be a file or a folder.
    std::filesystem::remove_all(cataloguePath());
    // A string_view compares the characters, where comparing the two pointers would depend on how
    // the literals are stored.
    const bool folder = c.fixture && std::string_view(c.fixture) == "/";
    if (folder) std::filesystem::create_directories(cataloguePath());
    ::testing::internal::CaptureStderr();
    const bool ready = c.fixture && !folder ? loadFixture(c.fixture) : loadPackage();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ready);
    EXPECT_EQ(readyCount_, 0) << "onReady never comes";
    ASSERT_TRUE(error_.has_value());
    EXPECT_NE(error_->find("data/content.xml"), std::string::npos) << *error_;
    // The message names the file and the kind of damage, and the log carries the same text, so the
    // cause can be told from either.
    EXPECT_NE(error_->find(c.says), std::string::npos) << *error_;
    EXPECT_NE(log.find("error: ContentManager: " + *error_), std::string::npos) << log;
    EXPECT_TRUE(ContentManager::getContent().empty());
    EXPECT_TRUE(ContentManager::getTags().empty());
    // Asks again without a reset and lets due work run, so that a late ready signal would be
    // counted.
    ContentManager::loadData(context());
    scheduler().advanceTime(0);
    EXPECT_EQ(readyCount_, 0) << "a failed load is not retried by a second call";
  }
}

TEST_F(ContentManagerTest, LoadsOnceAndResetForgetsEverything) {
  ASSERT_TRUE(loadFixture("edge.xml"));
  // Puts one icon in the shared map, so the reset has something to clear besides the records.
  ContentManager::generatedIconsMap()["Caps"] = std::make_shared<platform::Surface>(4, 4);
  ContentManager::loadData(context());
  scheduler().advanceTime(0);
  // The count stays at the one signal from the first load, so listeners are not told twice.
  EXPECT_EQ(readyCount_, 1) << "a second loadData does nothing";

  // Clears the records, the look-up by class name and the generated icons together. An icon left
  // behind would be taken for one that belongs to the next catalogue.
  ContentManager::resetForTests();
  EXPECT_FALSE(ContentManager::isReady());
  EXPECT_TRUE(ContentManager::getContent().empty());
  EXPECT_TRUE(ContentManager::generatedIconsMap().empty());
  EXPECT_EQ(ContentManager::getContentByClassName("ContentCaps"), nullptr);
}

}  // namespace
}  // namespace pimora
