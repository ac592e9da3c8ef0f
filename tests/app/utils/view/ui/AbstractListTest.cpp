/*
 * Tests the list base class through a small subclass that lays out plain boxes in a 300-wide
 * horizontal scroller. Setting a data array clears the old items and the scroll, runs the
 * subclass's _build and tells the display listeners once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/display/RectShape.h"
#include "utils/view/ui/AbstractList.h"
#include "utils/view/ui/scroller/HorizontalScroller.h"

namespace pimora {
namespace {

/// A list of 80-wide boxes, one per value, `spacer` apart.
class BoxList : public AbstractList {
 public:
  BoxList() {
    auto scroller = std::make_shared<HorizontalScroller>();
    scroller->setScrollerWidth(300);
    scroller->addMask({0, 0, 300, 120});
    _scroller = scroller;
  }
  int builds = 0;

 protected:
  // Reads the data and spacer as they are now, and calls _updateDisplay only after the last item,
  // when the content has its full extent.
  void _build() override {
    ++builds;
    double x = 0;
    for (std::size_t i = 0; i < _dataProvider.size(); ++i) {
      auto box = std::make_shared<platform::RectShape>(platform::Rect{0, 0, 80, 50}, 0xFFFFFF, 1);
      box->setX(x);
      // With a spacer of 20 the boxes start at 0, 100, 200, 300 and 400.
      x += 80 + _spacer;
      _scroller->addItem(box);
    }
    _updateDisplay();
  }
};

class AbstractListTest : public testing::ToolsTest {};

TEST_F(AbstractListTest, ADataArrayRebuildsTheItemsAndSizesTheTouchArea) {
  setUpTools();
  auto list = std::make_shared<BoxList>();
  // Set before the data, because the layout uses the spacer while it builds.
  list->setSpacer(20);
  stage().addChild(list);
  EXPECT_EQ(list->scroller()->parent(), list.get());
  int updates = 0;
  platform::Connection c = list->onDisplayUpdated().add([&] { ++updates; });
  list->setDataProvider(nlohmann::json::array({1, 2, 3, 4, 5}));
  EXPECT_EQ(updates, 1);
  // Five boxes (and the invisible background), 400 + 80 wide, as tall as the window.
  const auto& content = list->scroller()->contentContainer();
  EXPECT_EQ(content->numChildren(), 6);
  EXPECT_DOUBLE_EQ(content->width(), 480);
  EXPECT_DOUBLE_EQ(content->height(), 120);
  list->scroller()->scrollTo({-1000, 0});
  // The request for -1000 stops at -180, where the content's right edge meets the window's.
  EXPECT_DOUBLE_EQ(content->x(), 300 - 480);
  // A new array clears the old items and the scroll first.
  list->setDataProvider(nlohmann::json::array({1}));
  EXPECT_EQ(list->builds, 2);
  EXPECT_DOUBLE_EQ(content->x(), 0);
  EXPECT_EQ(content->numChildren(), 2);
  EXPECT_EQ(list->dataProvider().size(), 1u);
}

}  // namespace
}  // namespace pimora
