/*
 * Tests the tab bar on a bare stage, without the home screen around it. bar() adds four tabs whose
 * actions append their name with + or - to `calls`. The tests tap or check tabs, then compare
 * `calls` with the bar's recorded selection, since the two can differ: the settings tab acts
 * without being selected, and a silent check leaves the record alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "screens/homeScreen/components/tabBar/TabBar.h"

namespace pimora {
namespace {

using platform::PointerPhase;

class TabBarTest : public testing::ToolsTest {
 protected:
  std::shared_ptr<TabBar> bar(int width = 720) {
    platform::Context& context = setUpTools(width, width * 16 / 9);
    auto tabs = std::make_shared<TabBar>(145);
    // The scale follows the stage, so setUpTools must run before this position is worked out.
    tabs->setY(ScaleManager::stageHeight() - ScaleManager::getScaledValue(145));
    stage().addChild(tabs);
    std::vector<TabBar::TabEntry> entries;
    const char* icons[] = {"TabBarAllIcon", "TabBarStartedIcon", "TabBarFinishedIcon",
                           "TabBarSettingsIcon"};
    const char* names[] = {"all", "last_open", "finished", "settings"};
    for (int i = 0; i < 4; ++i) {
      // The last value makes a tab part of the exclusive group: true for the first three, false
      // for the settings.
      entries.push_back(
          {context.art().create(icons[i]),
           [this](ToggleButton& tab, bool on) { calls.push_back(tab.name() + (on ? "+" : "-")); },
           names[i], i < 3});
    }
    tabs->addButtons(std::move(entries));
    return tabs;
  }
  std::vector<std::string> calls;
};

TEST_F(TabBarTest, FourTabsShareTheWidthInEqualSlots) {
  for (const int width : {720, 360}) {
    auto tabs = bar(width);
    const double k = width / 720.0;
    ASSERT_EQ(tabs->buttons().size(), 4u);
    const double slot = width / 4;
    for (int i = 0; i < 4; ++i) {
      const auto tab = tabs->getButtonByIndex(i);
      // Tabs are centred in their slots: 90, 270, 450 and 630 at a width of 720, and half of that
      // at 360.
      EXPECT_DOUBLE_EQ(tab->x(), int(slot / 2) + i * slot) << width;
      EXPECT_DOUBLE_EQ(tab->y(), tabs->barHeight() / 2.0);
      EXPECT_FALSE(tab->checked());
      // The hit area is the whole slot wide and the upper three quarters of the bar high.
      for (const double dx : {-slot / 2 + 2, slot / 2 - 2}) {
        // At full scale three quarters of 145 is 108.75, so the probe at 106.75 hits and the one
        // at 111.75 misses.
        for (const double dy : {2.0, 145 * k * 0.75 - 2}) {
          const platform::DisplayObject* hit = stage().hitTarget({tab->x() + dx, tabs->y() + dy});
          EXPECT_TRUE(hit && tab->contains(hit)) << tab->name() << " " << dx << " " << dy;
        }
        const platform::DisplayObject* below =
            stage().hitTarget({tab->x() + dx, tabs->y() + 145 * k * 0.75 + 3});
        EXPECT_FALSE(below && tab->contains(below)) << tab->name() << " " << dx;
      }
    }
    EXPECT_EQ(tabs->getButtonByName("finished"), tabs->getButtonByIndex(2));
    EXPECT_EQ(tabs->getButtonByName("nothing"), nullptr);
    // Index 4 is one past the last tab; like an unknown name, it gives null.
    EXPECT_EQ(tabs->getButtonByIndex(4), nullptr);
  }
}

TEST_F(TabBarTest, ExclusiveTabsAreRadioButtonsAndTheSettingsTabLeavesTheSelection) {
  auto tabs = bar();
  EXPECT_EQ(tabs->selectedButtonName(), std::nullopt);
  auto all = tabs->getButtonByName("all");
  auto recent = tabs->getButtonByName("last_open");
  auto settings = tabs->getButtonByName("settings");
  // With false as the second argument the action runs and the tab is recorded. The silent call at
  // the end of this test passes true there.
  all->setChecked(true, false, true);
  EXPECT_EQ(tabs->selectedButtonName(), "all");
  EXPECT_EQ(calls, std::vector<std::string>{"all+"});
  tap(recent->x(), recent->localToGlobal({0, 0}).y);
  EXPECT_EQ(tabs->selectedButtonName(), "last_open");
  EXPECT_FALSE(all->checked());
  EXPECT_TRUE(recent->checked());
  // A tap on the checked tab does nothing.
  calls.clear();
  tap(recent->x(), recent->localToGlobal({0, 0}).y);
  EXPECT_TRUE(calls.empty());
  // The settings tab runs its action and changes nothing in the group.
  tap(settings->x(), settings->localToGlobal({0, 0}).y);
  EXPECT_EQ(calls, std::vector<std::string>{"settings+"});
  EXPECT_EQ(tabs->selectedButtonName(), "last_open");
  EXPECT_TRUE(recent->checked());
  // Checking silently without notification leaves the recorded tab alone.
  tabs->getButtonByName("finished")->setChecked(true, true, true);
  EXPECT_EQ(tabs->selectedButtonName(), "last_open");
}

TEST_F(TabBarTest, PressesOnTheBarDoNotReachLaterStageHandlers) {
  auto tabs = bar();
  int seen = 0;
  // Added after the bar, so the bar's own handling comes first and can keep the press from getting
  // here.
  auto later = stage().onPointerDown().add([&seen](platform::PointerEvent&) { ++seen; });
  stage().dispatchPointer(PointerPhase::Down, 100, tabs->y() + 100);
  stage().dispatchPointer(PointerPhase::Up, 100, tabs->y() + 100);
  EXPECT_EQ(seen, 0);
  // Five pixels above the bar the press passes through, which shows that the handler works and
  // that the earlier 0 was due to the bar.
  stage().dispatchPointer(PointerPhase::Down, 100, tabs->y() - 5);
  stage().dispatchPointer(PointerPhase::Up, 100, tabs->y() - 5);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace pimora
