/*
 * Puts a Switch or a ToggleButton on the stage, taps it or sets it from code, and compares the
 * change reports, the frame label and the click count. Adding the control to the stage completes
 * its set-up, so listeners are connected before addChild to catch anything set-up reports. The
 * tests then tell three sources of change apart: set-up, a tap, and a call from code.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/text/TextField.h"
#include "utils/view/ui/Switch.h"
#include "utils/view/ui/ToggleButton.h"

namespace pimora {
namespace {

class SwitchTest : public testing::ToolsTest {};

TEST_F(SwitchTest, SetUpShowsTheStateSilentlyAndATapFlipsIt) {
  platform::Context& context = setUpTools(360, 640);  // k = 0.5
  auto sw = std::make_shared<Switch>(context.art().create("SwitchView"), false);
  int created = 0;
  std::vector<std::pair<bool, int>> changes;
  platform::Connection a = sw->onCreationCompleted().add([&] { ++created; });
  platform::Connection b = sw->onChanged().add([&](AbstractSwitch&, bool checked, int frame, bool) {
    changes.emplace_back(checked, frame);
  });
  stage().addChild(sw);
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(clicks(), 0);
  EXPECT_DOUBLE_EQ(sw->scaleX(), 0.5);
  EXPECT_EQ(sw->frames()->currentLabel(), "off");
  tap(20, 16);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].first);
  EXPECT_EQ(changes[0].second, 1);  // frame "on" is the first
  EXPECT_EQ(sw->frames()->currentLabel(), "on");
  EXPECT_EQ(clicks(), 1);
  // With both flags true the frame goes to "off", yet the change count and the click count stay at
  // the 1 the tap left.
  sw->setChecked(false, true, true);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(sw->frames()->currentLabel(), "off");
}

TEST_F(SwitchTest, ATapOnACheckedToggleDoesNothingAndUncheckHidesTheLabelAtOnce) {
  platform::Context& context = setUpTools();
  auto toggle = std::make_shared<ToggleButton>(context.art().create("ToggleView"), "all", true);
  toggle->switchMode = true;
  int calls = 0;
  // Fails the test if it is ever called with false, so uncheck() must not reach it.
  toggle->callBack = [&](ToggleButton&, bool checked) {
    EXPECT_TRUE(checked);
    ++calls;
  };
  stage().addChild(toggle);
  auto* label =
      dynamic_cast<platform::TextField*>(toggle->view()->getChildByName("label_tfd").get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "ALL");
  EXPECT_TRUE(label->visible());
  // Later checks count from here and not from 0, because setting up a checked toggle may itself
  // have run the callback.
  const int before = calls;
  tap(100, 40);
  EXPECT_EQ(calls, before);
  EXPECT_TRUE(toggle->checked());
  EXPECT_EQ(clicks(), 0);
  toggle->uncheck();
  EXPECT_FALSE(toggle->checked());
  EXPECT_FALSE(label->visible());
  EXPECT_EQ(calls, before);
  EXPECT_EQ(toggle->frames()->currentLabel(), "off");
  // Checking again runs the callback, shows the label and fades it in.
  tap(100, 40);
  EXPECT_EQ(calls, before + 1);
  EXPECT_TRUE(label->visible());
  // The label is visible straight after the tap, but its alpha is only compared with 1 once 600 ms
  // have let the fade end.
  scheduler().runFor(600);
  EXPECT_DOUBLE_EQ(label->alpha(), 1);
}

TEST_F(SwitchTest, AToggleCreatedUncheckedStartsOffWithItsLabelHidden) {
  platform::Context& context = setUpTools();
  auto toggle =
      std::make_shared<ToggleButton>(context.art().create("ToggleView"), "last_open", false);
  int changes = 0;
  // Connected before addChild, so a report made during set-up would be counted.
  platform::Connection c =
      toggle->onChanged().add([&](AbstractSwitch&, bool, int, bool) { ++changes; });
  stage().addChild(toggle);
  EXPECT_FALSE(toggle->checked());
  EXPECT_EQ(toggle->frames()->currentLabel(), "off");
  EXPECT_FALSE(toggle->view()->getChildByName("label_tfd")->visible());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clicks(), 0);
  toggle->updateHitAreaSize(300, 90);
  EXPECT_NEAR(toggle->view()->getChildByName("hitStage")->width(), 300, 0.5);
}

}  // namespace
}  // namespace pimora
