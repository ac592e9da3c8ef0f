/*
 * Drives the home screen's tag strip with pointer events and a scheduler stepped by hand, then
 * checks where the tags sit, which one is marked and what is reported. The fixture puts a strip on
 * a stage, and its listener appends each selected name to a shared list, so a test can tell a mere
 * highlight from a selection by whether that list grew. Tint changes and timed scrolls need
 * scheduler time before their end state can be read. The last test leaves the strip aside and
 * compares a kept label drawing with a fresh text field, pixel by pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/display/Renderer.h"
#include "platform/display/SharedBitmap.h"
#include "screens/homeScreen/components/tags/TagButton.h"
#include "screens/homeScreen/components/tags/TagLabels.h"
#include "screens/homeScreen/components/tags/TagsHorizontalList.h"
#include "utils/view/TextHelper.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class TagsHorizontalListTest : public testing::ToolsTest {
 protected:
  // The stage is set up first because the scaled height and the parent of the list both depend on
  // it. A width of 720 gives a height of 720 * 16 / 9 = 1280. The listener is connected before the
  // names are set, so a report sent while the tags are being built would be recorded as well.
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
  // Reads the tag's bounds at the moment of the tap and aims at their middle, so a tag starting at
  // 50 and 60 wide is pressed at 80.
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
  // With a spacer of 40 the first gap is 2 * 40 = 80 and the next is 40. If the first tag were 60
  // wide, the second would start at 50 + 60 + 80 = 190.
  EXPECT_DOUBLE_EQ(tags[1]->x(), 50 + tags[0]->width() + 80);
  EXPECT_DOUBLE_EQ(tags[2]->x(), tags[1]->x() + tags[1]->width() + 40);
  for (const auto& tag : tags) {
    // The sum of y and height is compared, not y alone, so tags of different heights still have to
    // share one bottom line at 85, which is 15 px above the strip's lower edge.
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
  // The checked flag changes at once but the tint needs time to arrive, so the colour is read
  // after 200 ms. The assertion before the read keeps a missing tint from being dereferenced.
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
  // With ten names the valid indices are 0 to 9, so -1 and 10 are the nearest values outside on
  // either side.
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
  // The furthest left the content may go, a negative number when the row is wider than the stage.
  // With content 1500 wide the end is -780: a tag at 700 scrolls to -660, while one at 900 would
  // ask for -860 and stops at -780.
  const double end = 720 - list->scroller()->contentContainer()->width();
  EXPECT_DOUBLE_EQ(list->scroller()->contentContainer()->x(), std::max(end, -tags[6]->x() + 40));
  EXPECT_FALSE(tags[0]->checked());
  // The scroll over time brings it there too.
  list->setSelectedIndex(2, false, true, 1);
  // A scroll time of 1 means one second, so 1100 ms is enough for it to end before the position is
  // compared.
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
  // The finger travels 80 px to the left in two moves, and the Click is still sent after the Up.
  // The strip itself has to tell that this click ends a drag.
  stage().dispatchPointer(PointerPhase::Down, r.x + 100, y);
  scheduler().advanceTime(100);
  stage().dispatchPointer(PointerPhase::Move, r.x + 60, y);
  scheduler().advanceTime(20);
  stage().dispatchPointer(PointerPhase::Move, r.x + 20, y);
  stage().dispatchPointer(PointerPhase::Up, r.x + 20, y);
  stage().dispatchPointer(PointerPhase::Click, r.x + 20, y);
  EXPECT_TRUE(reported.empty());
  // The release leaves the row gliding. It is run until it rests and then put back at the start,
  // so that the tap below meets a still row with the second tag in its first place.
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

// Each case touches a freshly built strip, lists names again and checks whether the same tag
// objects survive. Keeping them needs both equal names and a strip at rest and unscrolled.
TEST_F(TagsHorizontalListTest, ListingTheTagsShownUntouchedKeepsThemAndAnyChangeBuildsAnew) {
  struct Case {
    const char* what;
    std::function<void(TagsHorizontalList&)> touch;
    std::vector<std::string> names;
    bool kept;
  };
  const std::vector<std::string> shorter(kNames.begin(), kNames.end() - 1);
  const Case cases[] = {
      {"untouched, the same names", [](TagsHorizontalList&) {}, kNames, true},
      {"other names", [](TagsHorizontalList&) {}, shorter, false},
      {"a tag highlighted", [](TagsHorizontalList& l) { l.setSelectedIndex(0, true, true, 0); },
       kNames, false},
      {"a tag selected", [](TagsHorizontalList& l) { l.setSelectedIndex(2, false, true, 0); },
       kNames, false},
      {"a tag turning back to aqua",
       [](TagsHorizontalList& l) {
         // After clearState() no tag is checked, but the tint has had no scheduler time to turn
         // back. Reusing the tags here would show one that is not at rest.
         l.setSelectedIndex(0, true, true, 0);
         l.clearState();
       },
       kNames, false},
      {"the row scrolled",
       [](TagsHorizontalList& l) {
         l.scroller()->scrollTo({-100, 0});
       },
       kNames, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = strip(kNames);
    // A copy of the pointers, not a reference into the list, because listTags() may replace what
    // tags() holds and the old front is still needed for the comparison.
    const std::vector<TagButtonPtr> before = list->tags();
    c.touch(*list);
    list->listTags(c.names);
    const auto& after = list->tags();
    ASSERT_EQ(after.size(), c.names.size());
    EXPECT_EQ(after.front() == before.front(), c.kept);
    // Kept or built anew, the strip shows the names fresh: none checked, all aqua, at the start.
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i]->tagName(), c.names[i]);
      EXPECT_TRUE(after[i]->unselectedAtRest()) << c.names[i];
    }
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_DOUBLE_EQ(list->scroller()->contentContainer()->x(), 0);
    EXPECT_DOUBLE_EQ(after[1]->x(), 50 + after[0]->width() + 80);
    stage().removeChild(list.get());
  }
}

TEST_F(TagsHorizontalListTest, EachTagTextIsDrawnOnceAndShowsTheTextFieldsPixels) {
  setUpTools(720, 1280);
  TagLabels::clear();
  const auto first = TagLabels::label("animals", TagButton::FONT_SIZE);
  const auto again = TagLabels::label("animals", TagButton::FONT_SIZE);
  const auto larger = TagLabels::label("animals", 2 * TagButton::FONT_SIZE);
  const auto field = TextHelper::getTextField("animals", TagButton::FONT_SIZE);
  ASSERT_TRUE(first && again && larger && field);
  // Digs out the surface under a label. The checks below compare surface pointers, so equality
  // means one shared drawing and not merely equal pixels.
  auto pixels = [](const platform::Container& label) {
    return std::dynamic_pointer_cast<platform::SharedBitmap>(label.getChildAt(0))->surface();
  };
  ASSERT_TRUE(pixels(*first));
  EXPECT_EQ(pixels(*first), pixels(*again)) << "one drawing for every strip";
  EXPECT_NE(pixels(*first), pixels(*larger));
  EXPECT_EQ(first->getBounds(), field->getBounds());

  // Both drawn side by side, the kept text and a text field made now give the same frame.
  auto frameOf = [this](const platform::DisplayObjectPtr& node) {
    auto holder = std::make_shared<platform::Container>();
    holder->setPosition(100, 100);
    holder->addChild(node);
    stage().addChild(holder);
    platform::Renderer renderer;
    // Cloned so that the frame can be returned after the local renderer is gone. The holder then
    // leaves the stage, or the second frame would also contain the first text.
    platform::Surface frame = renderer.renderStage(stage()).clone();
    stage().removeChild(holder.get());
    return frame;
  };
  const platform::Surface kept = frameOf(again);
  const platform::Surface made = frameOf(field);
  ASSERT_EQ(kept.width(), made.width());
  int differing = 0;
  // The text is placed at 100, 100, and the compared area starts 20 px before it on both axes, so
  // pixels spilling over its left or top edge count too.
  for (int y = 80; y < 200; ++y)
    for (int x = 80; x < 400; ++x) differing += kept.getPixel(x, y) != made.getPixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace pimora
