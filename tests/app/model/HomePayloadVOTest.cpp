#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "model/vo/HomePayloadVO.h"
#include "model/vo/WholeNumber.h"

namespace pimora {
namespace {

using nlohmann::json;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// A payload comes back from the store and from other screens: numbers far outside the int
// range (a time stored under the wrong key, found by fuzzing) are clamped, not cast.
TEST(HomePayloadVO, WholeNumbersOutsideTheIntRangeAreClamped) {
  struct Case {
    double stored;
    int expected;
  };
  const Case cases[] = {{1798164390596.0, kMax}, {-1e300, kMin}, {2147483647.9, kMax},
                        {-7.9, -7},              {42.5, 42},     {0, 0}};
  for (const Case& c : cases) {
    const HomePayloadVO vo =
        HomePayloadVO::fromObject(json{{"tagIndex", c.stored}, {"tagScrollerXPos", c.stored}});
    EXPECT_EQ(vo.tagIndex, c.expected) << c.stored;
    EXPECT_EQ(vo.tagScrollerXPos, c.expected) << c.stored;
  }
}

TEST(WholeNumber, NotANumberIsZero) {
  EXPECT_EQ(wholeNumber(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(wholeNumber(std::numeric_limits<double>::infinity()), kMax);
}

}  // namespace
}  // namespace pimora
