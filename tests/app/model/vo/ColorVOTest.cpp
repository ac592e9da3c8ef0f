/*
 * Checks how a colour record is read from JSON, written back and copied. Reading tolerates
 * missing, mistyped and out-of-range values, and one default depends on a setting in local
 * storage. That storage is shared state, so the fixture resets it around each case.
 */
#include <gtest/gtest.h>

#include "model/vo/ColorVO.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {
namespace {

using nlohmann::json;

class ColorVOTest : public ::testing::Test {
 protected:
  // A threshold setting left behind by another test would change the default that
  // autoFillPercentage starts from.
  ColorVOTest() { LocalStorageManager::resetForTests(); }
  ~ColorVOTest() override { LocalStorageManager::resetForTests(); }
};

TEST_F(ColorVOTest, FromObjectReadsItsKeysAndCopiesTheColours) {
  auto vo = ColorVO::fromObject(json{{"filled", true},
                                     {"colors", {0xF5F2AA, 0xFFF1DF83u}},
                                     {"flashColor", 0x112233},
                                     {"flashColor2", 0x445566},
                                     {"autoFillPercentage", 97.5},
                                     {"progress", 42}});
  EXPECT_TRUE(vo->filled);
  EXPECT_EQ(vo->colors, (ColorList{0xF5F2AA, 0xFFF1DF83u})) << "an alpha byte on top is kept";
  EXPECT_EQ(vo->oryginalColors, vo->colors);
  EXPECT_EQ(vo->flashColor, 0x112233u);
  EXPECT_EQ(vo->flashColor2, 0x445566u);
  EXPECT_DOUBLE_EQ(vo->autoFillPercentage, 97.5);
  EXPECT_EQ(vo->progress, 42);

  vo->colors.push_back(1);
  EXPECT_EQ(vo->oryginalColors.size(), 2u) << "oryginalColors is a copy";
}

TEST_F(ColorVOTest, ProgressIsWholePercentWithinRange) {
  const struct {
    json value;
    // Fractions are cut, not rounded (97.8 gives 97), and numbers are clamped to 0..100 (250 gives
    // 100, -3 gives 0). A string is not parsed, so "50" gives 0, as null does.
    int expected;
  } cases[] = {{97.8, 97}, {0.4, 0}, {100, 100}, {250, 100}, {-3, 0}, {"50", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorVO::fromObject(json{{"progress", c.value}})->progress, c.expected) << c.value;
  }
}

TEST_F(ColorVOTest, MissingKeysKeepTheDefaultsOfTheMoment) {
  auto on = ColorVO::fromObject(json::object());
  EXPECT_FALSE(on->filled);
  EXPECT_TRUE(on->colors.empty());
  EXPECT_FALSE(on->flashColor.has_value());
  EXPECT_EQ(on->progress, 0);
  EXPECT_DOUBLE_EQ(on->autoFillPercentage, AppManager::AUTOFILL_LOW_THRESHOLD_PERCENTAGE);

  // The default is looked up when a record is built: with nothing stored it is the low threshold,
  // with false stored the high one. Both fromObject() and the plain constructor follow it.
  LocalStorageManager::getInstance().setData(AppManager::AUTOFILL_THRESHOLD, false);
  EXPECT_DOUBLE_EQ(ColorVO::fromObject(json{{"colors", "junk"}})->autoFillPercentage,
                   AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE);
  EXPECT_DOUBLE_EQ(ColorVO().autoFillPercentage, AppManager::AUTOFILL_HIGH_THRESHOLD_PERCENTAGE);
}

TEST_F(ColorVOTest, ToObjectRoundTrips) {
  ColorVO vo;
  vo.colors = {0xF5F2AA, 0xF1DF83};
  vo.filled = true;
  vo.progress = 63;
  vo.flashColor = 0x4DCBD2;
  const json object = vo.toObject();
  // An unset flash colour is written as null instead of being left out, and oryginalColors is not
  // written at all.
  EXPECT_EQ(object, (json{{"filled", true},
                          {"flashColor", 0x4DCBD2},
                          {"flashColor2", nullptr},
                          {"colors", {0xF5F2AA, 0xF1DF83}},
                          {"autoFillPercentage", vo.autoFillPercentage},
                          {"progress", 63}}));
  auto back = ColorVO::fromObject(object);
  EXPECT_EQ(back->toObject(), object);
  // The stored object has no such key, so fromObject() rebuilds the list from colors.
  EXPECT_EQ(back->oryginalColors, vo.colors);
}

TEST_F(ColorVOTest, OryginalColorsAndClonesAreCopies) {
  ColorVO vo;
  vo.colors = {1, 2, 3};
  vo.makeOryginalColors();
  ColorList clone = vo.colorsClone();
  // Replacing the list after both copies are taken would show up in them if either still shared
  // its storage.
  vo.colors = {9};
  EXPECT_EQ(vo.oryginalColors, (ColorList{1, 2, 3}));
  EXPECT_EQ(clone, (ColorList{1, 2, 3}));
}

}  // namespace
}  // namespace pimora
