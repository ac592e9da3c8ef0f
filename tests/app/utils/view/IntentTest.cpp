/*
 * Checks how an intent carries a screen name, its owner, two transitions and named payloads from
 * one screen to the next. A payload is turned into JSON when it is added, and each read hands out
 * a copy, which `HomePayloadVO::fromObject` turns back into a record. Neither side can therefore
 * change what the other sees. The payload records' own conversions are tested at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/vo/HomePayloadVO.h"
#include "utils/view/Activity.h"
#include "utils/view/content/Intent.h"

namespace pimora {
namespace {

// Every field gets a value other than its default, so a field lost on the way through JSON shows
// up in the comparison.
HomePayloadVO homeState() {
  HomePayloadVO vo;
  vo.contentClassName = "Owl";
  vo.thumbsScrollerYPos = -1250.25;
  vo.tagIndex = 4;
  vo.tagScrollerXPos = -310;
  vo.tabBarSelectedButtonName = "finished";
  return vo;
}

TEST(IntentTest, ConstructorTakesOwnerNameAndBothTransitions) {
  auto owner = std::make_shared<Activity>();
  // The owner goes in as a raw pointer but comes back as a `shared_ptr`, so the activity has to be
  // owned by one already, as it is here.
  const Intent intent(owner.get(), "screens.boardScreen.BoardScreen",
                      {TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1},
                      {TransitionDirection::NONE, platform::eases::linear, 0.5, 0.1});
  EXPECT_EQ(intent.owner(), owner);
  EXPECT_EQ(intent.newActivity(), "screens.boardScreen.BoardScreen");
  EXPECT_EQ(intent.transitionInVO().direction, TransitionDirection::RIGHT_TO_LEFT);
  // Compares addresses: the transition refers to the ease function itself.
  EXPECT_EQ(intent.transitionInVO().ease, &platform::eases::quintInOut);
  EXPECT_EQ(intent.transitionInVO().index, 1u);
  EXPECT_DOUBLE_EQ(intent.transitionOutVO().time, 0.5);
  EXPECT_DOUBLE_EQ(intent.transitionOutVO().delay, 0.1);
}

TEST(IntentTest, TransitionDefaultsAreOneSecondNoDelayAboveTheCurrentScreen) {
  const TransitionVO vo(TransitionDirection::LEFT_TO_RIGHT, platform::eases::linear);
  EXPECT_DOUBLE_EQ(vo.time, 1);
  EXPECT_DOUBLE_EQ(vo.delay, 0);
  EXPECT_EQ(vo.index, 1u);
}

TEST(IntentTest, TheOwnerIsNotKeptAlive) {
  auto owner = std::make_shared<Activity>();
  Intent intent(owner.get(), "x");
  // Drops the last strong reference. The intent must then report null, so a caller has to check
  // `owner()` before using it.
  owner.reset();
  EXPECT_EQ(intent.owner(), nullptr);
}

TEST(IntentTest, ExtraDataIsASnapshotOfTheFields) {
  Intent intent(nullptr, "x");
  HomePayloadVO payload = homeState();
  intent.addExtraData("payload", payload);
  // These edits come after the payload was added, so none of them may appear in the data read
  // back.
  payload.tagIndex = 0;
  payload.tabBarSelectedButtonName.reset();
  payload.contentClassName = "Fox";

  const auto data = intent.getSerializableExtraData("payload");
  ASSERT_TRUE(data.has_value());
  const HomePayloadVO read = HomePayloadVO::fromObject(*data);
  const HomePayloadVO expected = homeState();
  EXPECT_EQ(read.contentClassName, expected.contentClassName);
  EXPECT_DOUBLE_EQ(read.thumbsScrollerYPos, expected.thumbsScrollerYPos);
  EXPECT_EQ(read.tagIndex, expected.tagIndex);
  EXPECT_EQ(read.tagScrollerXPos, expected.tagScrollerXPos);
  EXPECT_EQ(read.tabBarSelectedButtonName, expected.tabBarSelectedButtonName);
}

TEST(IntentTest, EachReadIsAnIndependentCopy) {
  Intent intent(nullptr, "x");
  intent.addExtraData("payload", homeState());
  auto first = intent.getSerializableExtraData("payload");
  ASSERT_TRUE(first.has_value());
  (*first)["tagIndex"] = 99;
  // Changes one key and removes another in the first copy; the second read must still hold both as
  // they were stored.
  first->erase("contentClassName");
  const auto second = intent.getSerializableExtraData("payload");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ((*second)["tagIndex"], 4);
  EXPECT_EQ((*second)["contentClassName"], "Owl");
}

TEST(IntentTest, AddingUnderTheSameNameReplaces) {
  Intent intent(nullptr, "x");
  intent.addExtraData("payload", homeState());
  HomePayloadVO other;
  other.tagIndex = 7;
  intent.addExtraData("payload", other);
  const HomePayloadVO read = HomePayloadVO::fromObject(*intent.getSerializableExtraData("payload"));
  EXPECT_EQ(read.tagIndex, 7);
  // `other` never set a class name. Finding none here shows that the old entry was replaced whole
  // and not merged, as a merge would have left "Owl".
  EXPECT_FALSE(read.contentClassName.has_value());
}

TEST(IntentTest, AMissingNameYieldsNoPayload) {
  Intent intent(nullptr, "x");
  EXPECT_FALSE(intent.getSerializableExtraData("payload").has_value());
  intent.addExtraData("other", homeState());
  EXPECT_FALSE(intent.getSerializableExtraData("payload").has_value());
}

// `toObject` is narrower than what `addExtraData` stores: the earlier tests get `tagIndex` and the
// scroll positions back from an intent, but none of them is written here. An unset name is written
// as an explicit null.
TEST(HomePayloadVOTest, ToObjectWritesOnlyTheContentClassName) {
  EXPECT_EQ(homeState().toObject(), (nlohmann::json{{"contentClassName", "Owl"}}));
  EXPECT_EQ(HomePayloadVO{}.toObject(), (nlohmann::json{{"contentClassName", nullptr}}));
}

TEST(HomePayloadVOTest, FromObjectKeepsDefaultsForMissingOrMistypedKeys) {
  const HomePayloadVO vo =
      HomePayloadVO::fromObject(nlohmann::json{{"tagIndex", "three"}, {"tagScrollerXPos", 12}});
  EXPECT_FALSE(vo.contentClassName.has_value());
  EXPECT_DOUBLE_EQ(vo.thumbsScrollerYPos, 0);
  EXPECT_EQ(vo.tagIndex, -1);
  EXPECT_EQ(vo.tagScrollerXPos, 12);
  EXPECT_FALSE(vo.tabBarSelectedButtonName.has_value());
  EXPECT_EQ(HomePayloadVO::fromObject(nlohmann::json::array()).tagIndex, -1);
}

TEST(PayloadVOTest, TheBaseRecordHasNoFields) {
  const PayloadVO vo = PayloadVO::fromObject(nlohmann::json{{"tagIndex", 3}});
  EXPECT_EQ(vo.toObject(), nlohmann::json::object());
  Intent intent(nullptr, "x");
  intent.addExtraData("payload", vo);
  // A payload without fields is still present as an empty object, unlike a name that was never
  // added, which yields no value.
  EXPECT_EQ(intent.getSerializableExtraData("payload"), nlohmann::json::object());
}

}  // namespace
}  // namespace pimora
