/*
 * Checks a picture's record: its JSON form, its copies and its colour palette. The palette is a
 * list of shared pointers, so the cases tell apart copies that share the colour records from
 * copies that make new ones. A record whose palette was never set takes it from the loaded
 * catalogue on first read and merges in the stored progress, which is why the fixture builds on
 * the catalogue support.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/support/CatalogueTestSupport.h"
#include "model/vo/ContentVO.h"

namespace pimora {
namespace {

using nlohmann::json;
using testing::CatalogueTest;

class ContentVOTest : public CatalogueTest {
 protected:
  // The colours must be in place before makeOryginalColors(), which copies the list as it stands
  // at that moment.
  static ColorVOPtr color(bool filled, ColorList colors = {0x102030}) {
    auto vo = std::make_shared<ColorVO>();
    vo->colors = std::move(colors);
    vo->makeOryginalColors();
    vo->filled = filled;
    return vo;
  }
  /// A record with every field set and a two-colour palette.
  static ContentVOPtr fullRecord() {
    auto vo = std::make_shared<ContentVO>();
    vo->name = "Sun01";
    vo->className = "ContentSun01";
    vo->visible = true;
    vo->isNew = true;
    vo->showShift = 4;
    vo->tag = {"all", "cartoon", "last_open"};
    vo->lastOpen = 1700000000123.0;
    vo->particleSize = 5.5;
    vo->globalFlashlightColor1 = 0x4DCBD2;
    vo->globalFlashlightColor2 = 0xCAF0F2;
    vo->colorBlinksPalette = {0xFFFFFF, 0xFFF3B0};
    // The first colour is filled and the second is not, so the record is exactly one fill short of
    // finished. Several cases below rely on that.
    vo->setColorPalette({color(true), color(false, {1, 2})});
    return vo;
  }
};

TEST_F(ContentVOTest, ToObjectWritesTheStoredKeys) {
  ContentVOPtr vo = fullRecord();
  vo->colorPalette()[1]->progress = 37;
  const json object = vo->toObject();
  // The count catches an extra key that the lookups below would not notice.
  EXPECT_EQ(object.size(), 10u);
  EXPECT_EQ(object["visible"], true);
  EXPECT_EQ(object["className"], "ContentSun01");
  EXPECT_EQ(object["name"], "Sun01");
  EXPECT_EQ(object["colorBlinksPalette"], json({0xFFFFFF, 0xFFF3B0}));
  EXPECT_EQ(object["particleSize"], 5.5);
  EXPECT_EQ(object["globalFlashlightColor"], 0x4DCBD2) << "colour 1 is written without its number";
  EXPECT_EQ(object["globalFlashlightColor2"], 0xCAF0F2);
  EXPECT_EQ(object["tag"], json({"all", "cartoon", "last_open"}));
  EXPECT_EQ(object["lastOpen"], 1700000000123.0);
  ASSERT_EQ(object["colorPalette"].size(), 2u);
  EXPECT_EQ(object["colorPalette"][1], vo->colorPalette()[1]->toObject());
  EXPECT_FALSE(object.contains("isNew"));
  EXPECT_FALSE(object.contains("showShift"));

  ContentVO never;
  // The palette is set, though empty, because one left unset would be parsed from the catalogue on
  // its first read.
  never.setColorPalette({});
  EXPECT_TRUE(never.toObject()["lastOpen"].is_null()) << "no time is null, not NaN";
}

TEST_F(ContentVOTest, FromObjectReadsWhatToObjectWrote) {
  ContentVOPtr source = fullRecord();
  json object = source->toObject();
  // toObject() writes neither of these keys, so they are added by hand to show that fromObject()
  // does read them.
  object["isNew"] = true;
  object["showShift"] = 4;
  ContentVOPtr copy = ContentVO::fromObject(object);
  EXPECT_EQ(copy->toObject(), source->toObject());
  EXPECT_TRUE(copy->isNew);
  EXPECT_EQ(copy->showShift, 4);
  EXPECT_EQ(copy->globalFlashlightColor1, 0x4DCBD2u);
  ASSERT_EQ(copy->colorPalette().size(), 2u);
  EXPECT_NE(copy->colorPalette()[0], source->colorPalette()[0]) << "new colour records";
  EXPECT_TRUE(copy->colorPalette()[0]->filled);
}

TEST_F(ContentVOTest, FromObjectLeavesMissingOrMistypedKeysUnset) {
  ContentVOPtr vo = ContentVO::fromObject(
      json{{"name", 12}, {"tag", "all"}, {"lastOpen", "yesterday"}, {"visible", "true"}});
  // Values of the wrong type are ignored, not converted: 12 does not become a name, and the string
  // "true" does not make the record visible. Absent keys keep their defaults, such as 6 for
  // particleSize.
  EXPECT_EQ(vo->name, "");
  EXPECT_TRUE(vo->tag.empty());
  EXPECT_TRUE(std::isnan(vo->lastOpen));
  EXPECT_FALSE(vo->visible);
  EXPECT_DOUBLE_EQ(vo->particleSize, 6);
  EXPECT_FALSE(vo->globalFlashlightColor1.has_value());
  EXPECT_FALSE(vo->hasColorPalette()) << "a palette left unset is parsed on its first read";
  // JSON that is not an object at all still yields a record, with its palette unset.
  EXPECT_FALSE(ContentVO::fromObject(json::array())->hasColorPalette());
}

TEST_F(ContentVOTest, CloneSharesColourRecordsAndIsNotNew) {
  ContentVOPtr source = fullRecord();
  ContentVOPtr copy = source->clone();
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->name, source->name);
  EXPECT_EQ(copy->className, source->className);
  EXPECT_EQ(copy->tag, source->tag);
  EXPECT_DOUBLE_EQ(copy->lastOpen, source->lastOpen);
  EXPECT_DOUBLE_EQ(copy->particleSize, 5.5);
  EXPECT_EQ(copy->colorBlinksPalette, source->colorBlinksPalette);
  EXPECT_EQ(copy->globalFlashlightColor2, source->globalFlashlightColor2);
  EXPECT_TRUE(copy->visible);
  // These two are the fields the clone does not take over: the source has true and 4, the clone
  // starts from false and 0.
  EXPECT_FALSE(copy->isNew);
  EXPECT_EQ(copy->showShift, 0);

  ASSERT_EQ(copy->colorPalette().size(), 2u);
  EXPECT_EQ(copy->colorPalette()[0], source->colorPalette()[0]) << "the same colour records";
  // Index 1 was the only unfilled colour, so filling it through the clone's pointer is enough to
  // finish the source.
  copy->colorPalette()[1]->filled = true;
  EXPECT_TRUE(source->isFinished()) << "painting the clone paints the source";

  copy->tag.push_back("finished");
  EXPECT_EQ(source->tag.size(), 3u) << "the tag list itself is the clone's own";
}

TEST_F(ContentVOTest, ColorPaletteCloneMakesNewRecords) {
  ContentVOPtr source = fullRecord();
  source->colorPalette()[1]->progress = 55;
  ColorVOList copy = source->colorPaletteClone();
  ASSERT_EQ(copy.size(), 2u);
  for (std::size_t i = 0; i < copy.size(); ++i) {
    // Different pointers with equal contents: each record is copied whole, including the progress
    // of 55 set above.
    EXPECT_NE(copy[i], source->colorPalette()[i]);
    EXPECT_EQ(copy[i]->toObject(), source->colorPalette()[i]->toObject());
  }
  copy[1]->filled = true;
  // The colour list inside a record must be separate too, or the 7 would appear in the source's
  // {1, 2}.
  copy[1]->colors.push_back(7);
  EXPECT_FALSE(source->colorPalette()[1]->filled);
  EXPECT_EQ(source->colorPalette()[1]->colors, (ColorList{1, 2}));
}

TEST_F(ContentVOTest, IsFinishedFollowsEveryColour) {
  ContentVOPtr vo = fullRecord();
  EXPECT_FALSE(vo->isFinished());
  // The flag is changed directly on the colour record, without telling the picture's record, so
  // isFinished() has to follow the current flags and cannot rest on an earlier answer.
  vo->colorPalette()[1]->filled = true;
  EXPECT_TRUE(vo->isFinished()) << "true as soon as the last colour is filled";
  vo->colorPalette()[0]->filled = false;
  EXPECT_FALSE(vo->isFinished()) << "false again when any colour is unfilled";
  vo->setColorPalette({});
  EXPECT_TRUE(vo->isFinished()) << "an empty palette counts as finished";
}

TEST_F(ContentVOTest, AStoredRecordParsesItsPaletteFromTheCatalogue) {
  // The stored record has one entry holding nothing but progress, while the catalogue lists two
  // colours. The palette's length and colours come from the catalogue, and the stored 80 goes onto
  // the first entry.
  store().setData("ContentCat", json{{"colorPalette", {{{"progress", 80}}}}});
  ASSERT_TRUE(load(
      "<contents><content name=\"Cat\" className=\"ContentCat\"><palette>"
      "<color><![CDATA[0x111111, 0x121212]]></color><color><![CDATA[0x222222, 0x232323]]></color>"
      "</palette></content></contents>"));
  ContentVOPtr vo = ContentVO::fromObject(json{{"className", "ContentCat"}, {"name", "Cat"}});
  const ColorVOList& palette = vo->colorPalette();
  ASSERT_EQ(palette.size(), 2u);
  EXPECT_EQ(palette[0]->colors, (ColorList{0x111111, 0x121212}));
  EXPECT_EQ(palette[0]->progress, 80) << "stored progress is merged on the first read";
  EXPECT_NE(palette[0], record("ContentCat")->colorPalette()[0]) << "its own records";
  // A second read returns the same list object, so the palette is not parsed again and the
  // reference taken above still points at the record's own list.
  EXPECT_EQ(&vo->colorPalette(), &palette);
}

}  // namespace
}  // namespace pimora
