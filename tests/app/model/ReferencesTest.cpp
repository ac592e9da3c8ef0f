/*
 * Exercises the static registry that maps a class name to a factory and builds a screen from it.
 * The registry is shared by the whole test program, so the fixture empties it before and after
 * each case, and a case that needs the app's own entries calls build() first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/enum/References.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/view/Activity.h"

namespace pimora {
namespace {

class ReferencesTest : public ::testing::Test {
 protected:
  ReferencesTest() { References::resetForTests(); }
  ~ReferencesTest() override { References::resetForTests(); }
};

TEST_F(ReferencesTest, BuildRegistersTheHomeScreen) {
  EXPECT_FALSE(References::has("screens.homeScreen.HomeScreen"));
  References::build();
  auto a = References::createInstance("screens.homeScreen.HomeScreen");
  auto b = References::createInstance("screens.homeScreen.HomeScreen");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<HomeScreen>(a), nullptr);
  EXPECT_NE(a, b) << "every visit builds a new screen";
}

TEST_F(ReferencesTest, UnknownNamesGiveNothing) {
  References::build();
  // Only the case of one letter differs from the registered name, so this shows that lookup is
  // case-sensitive.
  EXPECT_EQ(References::createInstance("screens.homeScreen.homeScreen"), nullptr);
  EXPECT_EQ(References::createInstance(""), nullptr);
}

TEST_F(ReferencesTest, RegisteringAgainReplacesTheFactory) {
  auto marked = std::make_shared<Activity>();
  References::registerClass("test.Thing", [] { return std::make_shared<Activity>(); });
  // This factory hands out one captured object, so getting that very pointer back proves the later
  // registration ran; the first would have made a fresh Activity.
  References::registerClass("test.Thing", [marked] { return marked; });
  EXPECT_EQ(References::createInstance("test.Thing"), marked);
}

}  // namespace
}  // namespace pimora
