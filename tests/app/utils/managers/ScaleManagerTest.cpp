/*
 * Checks the static ScaleManager, which turns a stage size and an OS description into scale
 * factors relative to a 720 by 1280 design. Content follows the width alone, popups follow the
 * tighter of width and height, and an iPad divides both by 1.5. The factors are fixed when
 * setupScaleManager runs, so the tests set the description before calling it. Since the state is
 * static, the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

class ScaleManagerTest : public ::testing::Test {
 protected:
  // Resetting on the way in and on the way out keeps sizes from passing between tests, whichever
  // runs first.
  ScaleManagerTest() { ScaleManager::resetForTests(); }
  ~ScaleManagerTest() override { ScaleManager::resetForTests(); }

  // The description goes in first, so that it is already in place when the factors are worked out.
  static void setup(unsigned width, unsigned height, const std::string& os = "Linux 6.1 x86_64") {
    ScaleManager::setOsDescription(os);
    ScaleManager::setupScaleManager(width, height);
  }
};

struct FactorCase {
  unsigned width;
  unsigned height;
  const char* os;
  double content;
  double popups;
};

TEST_F(ScaleManagerTest, FactorsFollowWidthAndTheTighterSide) {
  // Popups use the smaller of width / 720 and height / 1280. For 1200 by 1600 that is 1.25 against
  // a content factor of 1.67. The 1536 by 2048 iPad gets 2.133 / 1.5 = 1.42 for content and 1.6 /
  // 1.5 = 1.07 for popups.
  const FactorCase cases[] = {
      {720, 1280, "Linux", 1.0, 1.0},                      // the design itself
      {750, 1334, "Linux", 750.0 / 720, 750.0 / 720},      // taller than 9:16
      {1080, 1920, "Linux", 1.5, 1.5},                     // exactly 9:16
      {1200, 1600, "Linux", 1200.0 / 720, 1600.0 / 1280},  // tablet: popups from height
      {600, 1280, "Linux", 600.0 / 720, 600.0 / 720},      // narrow phone
      {1536, 2048, "iPadOS 17.2 (iPad13,1)", 1536.0 / 720 / 1.5, 2048.0 / 1280 / 1.5},
      {1080, 1920, "iOS 17 iPad", 1.0, 1.0},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.os);
    setup(c.width, c.height, c.os);
    EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), c.content);
    EXPECT_DOUBLE_EQ(ScaleManager::popupsScaleFactor(), c.popups);
    EXPECT_EQ(ScaleManager::stageWidth(), c.width);
    EXPECT_EQ(ScaleManager::stageHeight(), c.height);
  }
}

TEST_F(ScaleManagerTest, WideScreenPopupsAreSmallerThanContent) {
  setup(1200, 1600);
  EXPECT_LT(ScaleManager::popupsScaleFactor(), ScaleManager::contentScaleFactor());
}

TEST_F(ScaleManagerTest, ScaledValuesTruncateTowardsZero) {
  setup(750, 1334);  // factor 25/24
  const struct {
    // -180 * 25 / 24 is -187.5 and becomes -187; rounding down would give -188. In the same way
    // 300 gives 312.5 and then 312.
    int value;
    int expected;
  } cases[] = {{-180, -187}, {180, 187}, {300, 312}, {-1, -1}, {0, 0}, {24, 25}, {-24, -25}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleManager::getScaledValue(c.value), c.expected) << c.value;
  }
}

TEST_F(ScaleManagerTest, AnIpadGetsTwoThirdsOfAPhoneOfTheSameWidth) {
  setup(1080, 1920, "Linux");
  const int phone = ScaleManager::getScaledValue(300);
  const double phoneFactor = ScaleManager::contentScaleFactor();
  setup(1080, 1920, "iPadOS 17 (iPad)");
  EXPECT_TRUE(ScaleManager::isItIpad());
  // At a factor of 1.5 the phone value is 450, and the iPad's factor of 1.0 gives 300, so the
  // integer division is exact here.
  EXPECT_EQ(ScaleManager::getScaledValue(300), phone * 2 / 3);
  EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), phoneFactor / 1.5);
}

TEST_F(ScaleManagerTest, TheIpadTestIgnoresCase) {
  const struct {
    const char* os;
    bool ipad;
  } cases[] = {
      {"iPadOS 16", true},         {"IPAD", true}, {"ipad", true},  {"iPhone OS 17", false},
      {"Linux 6.1 x86_64", false}, {"", false},    {"i pad", false}};
  for (const auto& c : cases) {
    // The description alone decides the answer, with no setup call in between. It must contain
    // "ipad" as one unbroken word in any case, so "i pad" does not count.
    ScaleManager::setOsDescription(c.os);
    EXPECT_EQ(ScaleManager::isItIpad(), c.ipad) << c.os;
  }
}

TEST_F(ScaleManagerTest, WritingTheStageSizeDoesNotRecomputeTheFactor) {
  setup(1080, 1920);
  // A width of 720 would mean a factor of 1.0 if it were worked out again; the 1.5 from setup must
  // remain.
  ScaleManager::setStageWidth(720);
  ScaleManager::setStageHeight(1000);
  EXPECT_EQ(ScaleManager::stageWidth(), 720u);
  EXPECT_EQ(ScaleManager::stageHeight(), 1000u);
  EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), 1.5);
}

TEST_F(ScaleManagerTest, ResetReturnsToTheDesignSize) {
  // Begins with a size and a description that both differ from the defaults, so the reset has to
  // restore each of them.
  setup(1536, 2048, "iPad");
  ScaleManager::resetForTests();
  EXPECT_EQ(ScaleManager::stageWidth(), ScaleManager::BASE_WIDTH);
  EXPECT_EQ(ScaleManager::stageHeight(), ScaleManager::BASE_HEIGHT);
  EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), 1.0);
  EXPECT_FALSE(ScaleManager::isItIpad());
}

}  // namespace
}  // namespace pimora
