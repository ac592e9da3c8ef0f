#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "screens/homeScreen/components/tags/TagButton.h"
#include "screens/homeScreen/components/tags/TagsHorizontalList.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class TagsHorizontalListTest : public testing::ToolsTest {
 protected:
  std::shared_ptr<TagsHorizontalList> strip(std::vector<std::string> names, int width = 720) {
    setUpTools(width, width * 16 / 9);
    auto list = std::make_shared<TagsHorizontalList>(ScaleManager::getScaledValue(100));
    list->setSpacer(40);
    stage().addChild(list);
    connections_ += list->onItemSelected().add(
        [this](const nlohmann::json& name) { reported.push_back(name.get<std::string>()); });
    list->setDataProvider(names);
    return list;
  }
  void tapTag(const TagButton& tag) {
    const platform::Rect r = tag.getBounds();
    tap(r.x + r.width / 2, r.y + r.height / 2);
  }
  std::vector<std::string> reported;
  platform::Connections connections_;
};

const std::vector<std::string> kNames = {"all",     "new",     "popular", "real",    "pixel",
                                         "cartoon", "animals", "food",    "flowers", "people"};

TEST_F(TagsHorizontalListTest, TagsAreLaidOutBottomAlignedWithADoubleGapAfterTheFirst) {
  auto list = strip(kNames);
  const auto& tags = list->tags();
  ASSERT_EQ(tags.size(), kNames.size());
  EXPECT_DOUBLE_EQ(tags[0]->x(), 50);
  EXPECT_DOUBLE_EQ(tags[1]->x(), 50 + tags[0]->width() + 80);
  EXPECT_DOUBLE_EQ(tags[2]->x(), tags[1]->x() + tags[1]->width() + 40);
  for (const auto& tag : tags) {
    EXPECT_DOUBLE_EQ(tag->y() + tag->height(), 100 - 15) << tag->tagName();
    EXPECT_FALSE(tag->checked());
    EXPECT_EQ(tag->targetColor(), TagButton::UNSELECTED_COLOR);
  }
  EXPECT_EQ(list->selectedIndex(), -1);
  // The strip scrolls 30 px past its last tag.
  const auto& last = tags.back();
  EXPECT_NEAR(list->scroller()->contentContainer()->width(), last->x() + last->width() + 30, 1);
}

TEST_F(TagsHorizontalListTest, ATapSelectsAndReportsOnceAndTheSelectedTagIgnoresTaps) {
  auto list = strip(kNames);
  const auto& tags = list->tags();
  tapTag(*tags[2]);
  EXPECT_EQ(reported, std::vector<std::string>{"popular"});
  EXPECT_EQ(list->selectedIndex(), 2);
  EXPECT_EQ(list->index, 2);
  EXPECT_TRUE(tags[2]->checked());
  EXPECT_EQ(clicks(), 1);
  scheduler().runFor(200);
  ASSERT_TRUE(tags[2]->tint());
  EXPECT_EQ(tags[2]->tint()->rgb, TagButton::SELECTED_COLOR);

  // Tapping the selected tag does nothing, not even a click.
  tapTag(*tags[2]);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(clicks(), 1);
  // Another tag takes the selection; the old one turns back to aqua.
  tapTag(*tags[1]);
  EXPECT_EQ(reported.back(), "new");
  EXPECT_FALSE(tags[2]->checked());
  scheduler().runFor(200);
  EXPECT_EQ(tags[2]->tint()->rgb, TagButton::UNSELECTED_COLOR);
  EXPECT_EQ(tags[1]->tint()->rgb, TagButton::SELECTED_COLOR);
}

TEST_F(TagsHorizontalListTest, SetSelectedIndexHighlightsOrSelectsAndIgnoresOutOfRange) {
  auto list = strip(kNames);
  const auto& tags = list->tags();
  for (int bad : {-1, static_cast<int>(kNames.size())}) {
    list->setSelectedIndex(bad);
    EXPECT_EQ(list->index, 0) << bad;
    EXPECT_TRUE(reported.empty());
  }
  // A highlight without notification is not a selection.
  list->setSelectedIndex(0, true, true, 0);
  EXPECT_TRUE(tags[0]->checked());
  EXPECT_EQ(list->selectedIndex(), -1);
  EXPECT_TRUE(reported.empty());
  // With notification it selects and reports; the strip scrolls the tag to S(40).
  list->setSelectedIndex(6, false, true, 0);
  EXPECT_EQ(reported, std::vector<std::string>{"animals"});
  EXPECT_EQ(list->selectedIndex(), 6);
  const double end = 720 - list->scroller()->contentContainer()->width();
  EXPECT_DOUBLE_EQ(list->scroller()->contentContainer()->x(), std::max(end, -tags[6]->x() + 40));
  EXPECT_FALSE(tags[0]->checked());
  // The scroll over time brings it there too.
  list->setSelectedIndex(2, false, true, 1);
  scheduler().runFor(1100);
  EXPECT_DOUBLE_EQ(list->scroller()->contentContainer()->x(), -tags[2]->x() + 40);
  // With notification and sound (a swipe of the gallery) the click plays once.
  const int before = clicks();
  list->setSelectedIndex(3, false, false, 0);
  EXPECT_EQ(list->selectedIndex(), 3);
  EXPECT_EQ(clicks(), before + 1);
  list->clearState();
  EXPECT_EQ(list->selectedIndex(), -1);
  for (const auto& tag : tags) EXPECT_FALSE(tag->checked());
}

TEST_F(TagsHorizontalListTest, ATapEndingADragSelectsNothingAndARebuildClearsTheSelection) {
  auto list = strip(kNames);
  const TagButton& tag = *list->tags()[3];
  const platform::Rect r = tag.getBounds();
  const double y = r.y + r.height / 2;
  stage().dispatchPointer(PointerPhase::Down, r.x + 100, y);
  scheduler().advanceTime(100);
  stage().dispatchPointer(PointerPhase::Move, r.x + 60, y);
  scheduler().advanceTime(20);
  stage().dispatchPointer(PointerPhase::Move, r.x + 20, y);
  stage().dispatchPointer(PointerPhase::Up, r.x + 20, y);
  stage().dispatchPointer(PointerPhase::Click, r.x + 20, y);
  EXPECT_TRUE(reported.empty());
  scheduler().runFor(12000);
  EXPECT_FALSE(list->scroller()->isScrolling());
  list->scroller()->scrollTo({0, 0});

  tapTag(*list->tags()[1]);
  ASSERT_EQ(list->selectedIndex(), 1);
  list->setDataProvider(std::vector<std::string>{"last_open"});
  EXPECT_EQ(list->tags().size(), 1u);
  EXPECT_EQ(list->selectedIndex(), -1);
  EXPECT_FALSE(list->tags()[0]->checked());
  EXPECT_DOUBLE_EQ(list->tags()[0]->x(), 50);
}

}  // namespace
}  // namespace pimora
