/*
 * Checks how a blink record is turned into a JSON object and read back. Writing leaves out the
 * local coordinates when they are unset, and reading restores an equal record, also after a pass
 * through JSON text. Reading never rejects its input here: a table of cases shows unusable values
 * falling back to defaults and numbers being fitted into an int.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "screens/boardScreen/model/vo/BlinkVO.h"

namespace pimora {
namespace {

using nlohmann::json;

TEST(BlinkVOTest, RoundTripsThroughAPlainObjectAndJsonText) {
  BlinkVO vo;
  vo.layerName = "shape3";
  vo.x = 412;
  vo.y = -7;
  vo.localX = 300;
  // Zero is a real local coordinate, so it must be written and read back as present, unlike an
  // unset one.
  vo.localY = 0;
  const json object = vo.toObject();
  EXPECT_EQ(object,
            (json{{"layerName", "shape3"}, {"x", 412}, {"y", -7}, {"localX", 300}, {"localY", 0}}));
  EXPECT_EQ(BlinkVO::fromObject(object), vo);
  EXPECT_EQ(BlinkVO::fromObject(json::parse(object.dump())), vo);

  BlinkVO screenOnly;
  screenOnly.layerName = "shape1";
  screenOnly.x = 5;
  screenOnly.y = 6;
  const json plain = screenOnly.toObject();
  EXPECT_FALSE(plain.contains("localX"));
  EXPECT_FALSE(plain.contains("localY"));
  EXPECT_EQ(BlinkVO::fromObject(plain), screenOnly);
}

// One input object with the fields expected from it; an empty optional means that no local point
// may be set.
struct ReadCase {
  const char* what;
  json object;
  std::string layerName;
  int x, y;
  std::optional<int> localX, localY;
};

TEST(BlinkVOTest, FromObjectTruncatesAndToleratesMissingOrMistypedKeys) {
  // This lies far outside the range of a 32-bit int, where a plain cast from double would be
  // undefined behaviour, hence the expected clamping.
  const double huge = 1e12;
  const ReadCase cases[] = {
      {"fractions truncate towards zero",
       {{"layerName", "shape2"}, {"x", 10.9}, {"y", -3.7}, {"localX", 0.5}, {"localY", -0.5}},
       "shape2",
       10,
       -3,
       0,
       0},
      {"no localX: placed by x and y",
       {{"layerName", "shape1"}, {"x", 1}, {"y", 2}},
       "shape1",
       1,
       2,
       std::nullopt,
       std::nullopt},
      {"localX without localY is no local point",
       {{"layerName", "shape1"}, {"x", 1}, {"y", 2}, {"localX", 9}},
       "shape1",
       1,
       2,
       std::nullopt,
       std::nullopt},
      {"mistyped values keep defaults",
       {{"layerName", 4}, {"x", "12"}, {"y", nullptr}, {"localX", "1"}, {"localY", 2}},
       "",
       0,
       0,
       std::nullopt,
       std::nullopt},
      {"out-of-range numbers clamp",
       {{"layerName", "shape9"}, {"x", huge}, {"y", -huge}, {"localX", 1}, {"localY", 2}},
       "shape9",
       std::numeric_limits<int>::max(),
       std::numeric_limits<int>::min(),
       1,
       2},
      {"not an object", json::array({1, 2}), "", 0, 0, std::nullopt, std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BlinkVO vo = BlinkVO::fromObject(c.object);
    EXPECT_EQ(vo.layerName, c.layerName);
    EXPECT_EQ(vo.x, c.x);
    EXPECT_EQ(vo.y, c.y);
    // The local pair is kept or dropped as a whole: a valid localY of 2 is lost when localX is the
    // text "1". By contrast, -0.5 truncates to 0 and still counts as present.
    EXPECT_EQ(vo.localX, c.localX);
    EXPECT_EQ(vo.localY, c.localY);
  }
}

}  // namespace
}  // namespace pimora
