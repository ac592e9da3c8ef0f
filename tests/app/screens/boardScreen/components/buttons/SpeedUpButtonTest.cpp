#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/services/DesktopVibration.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "utils/managers/LocalStorageManager.h"
namespace pimora {
#include "platform/services/DesktopVibration.h"
namespace {
#include "platform/services/DesktopVibration.h"
class SpeedUpButtonTest : public testing::ToolsTest {
#include "platform/services/DesktopVibration.h"
 protected:
#include "platform/services/DesktopVibration.h"
  std::shared_ptr<SpeedUpButton> make(bool vibrates) {
#include "platform/services/DesktopVibration.h"
    platform::Context& context = setUpTools();
#include "platform/services/DesktopVibration.h"
    auto motor = std::make_unique<platform::DesktopVibration>();
#include "platform/services/DesktopVibration.h"
    motor->setAvailable(vibrates);
#include "platform/services/DesktopVibration.h"
    vibration = motor.get();
#include "platform/services/DesktopVibration.h"
    context.services().setVibration(std::move(motor));
#include "platform/services/DesktopVibration.h"
    auto button = std::make_shared<SpeedUpButton>(context);
#include "platform/services/DesktopVibration.h"
    stage().addChild(button);
#include "platform/services/DesktopVibration.h"
    for (const char* type : {SpeedUpButton::ACTIVATED, SpeedUpButton::DEACTIVATED}) {
#include "platform/services/DesktopVibration.h"
      connections += button->addEventListener(type, [this](const platform::Event& e) {
#include "platform/services/DesktopVibration.h"
        events.emplace_back(std::string(e.type), scheduler().now());
#include "platform/services/DesktopVibration.h"
      });
#include "platform/services/DesktopVibration.h"
    }
#include "platform/services/DesktopVibration.h"
    return button;
#include "platform/services/DesktopVibration.h"
  }
#include "platform/services/DesktopVibration.h"
  std::vector<std::pair<std::string, double>> events;
#include "platform/services/DesktopVibration.h"
  platform::Connections connections;
#include "platform/services/DesktopVibration.h"
  platform::DesktopVibration* vibration = nullptr;
#include "platform/services/DesktopVibration.h"
};
#include "platform/services/DesktopVibration.h"
TEST_F(SpeedUpButtonTest, TheRingFramesFollowTheTicks) {
#include "platform/services/DesktopVibration.h"
  const std::vector<int> expected = {3,  6,  10, 13, 16, 20, 23, 26, 30, 33, 36, 40, 43, 46, 50,
#include "platform/services/DesktopVibration.h"
                                     53, 56, 60, 63, 66, 70, 73, 76, 80, 83, 86, 90, 93, 96, 100};
#include "platform/services/DesktopVibration.h"
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(SpeedUpButton::frameOfTick(n), expected[n - 1]) << n;
#include "platform/services/DesktopVibration.h"
}
#include "platform/services/DesktopVibration.h"
TEST_F(SpeedUpButtonTest, ASpeedUpIsAnnouncedAtOnceAndEnds31SecondsLater) {
#include "platform/services/DesktopVibration.h"
  auto button = make(true);
#include "platform/services/DesktopVibration.h"
  EXPECT_FALSE(button->ring()->visible());
#include "platform/services/DesktopVibration.h"
  tap(60, 60);
#include "platform/services/DesktopVibration.h"
  ASSERT_EQ(events.size(), 1u);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events[0].first, SpeedUpButton::ACTIVATED);
#include "platform/services/DesktopVibration.h"
  EXPECT_DOUBLE_EQ(events[0].second, 0);
#include "platform/services/DesktopVibration.h"
  EXPECT_TRUE(button->ring()->visible());
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(clicks(), 1);
#include "platform/services/DesktopVibration.h"
  // Taps are not taken while it runs.
#include "platform/services/DesktopVibration.h"
  tap(60, 60);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events.size(), 1u);
#include "platform/services/DesktopVibration.h"
  // Tick n at n seconds starts a one-second animation to its frame.
#include "platform/services/DesktopVibration.h"
  scheduler().runFor(2000);  // tick 1 done, tick 2 just started
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(button->ring()->currentFrame(), 3);
#include "platform/services/DesktopVibration.h"
  scheduler().runFor(13000);  // tick 15 just started at 15 s: frame 46 reached
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(button->ring()->currentFrame(), 46);
#include "platform/services/DesktopVibration.h"
  scheduler().runFor(15000);  // 30 s: the last tick starts its animation to 100
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events.size(), 1u);
#include "platform/services/DesktopVibration.h"
  scheduler().runFor(999);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(button->ring()->currentFrame(), 100);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events.size(), 1u);
#include "platform/services/DesktopVibration.h"
  scheduler().runFor(2);
#include "platform/services/DesktopVibration.h"
  ASSERT_EQ(events.size(), 2u);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events[1].first, SpeedUpButton::DEACTIVATED);
#include "platform/services/DesktopVibration.h"
  EXPECT_DOUBLE_EQ(events[1].second, 31000);
#include "platform/services/DesktopVibration.h"
  EXPECT_FALSE(button->ring()->visible());
#include "platform/services/DesktopVibration.h"
  ASSERT_EQ(vibration->log().size(), 1u);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(vibration->log()[0], (std::vector<int>{0, 200, 100, 200}));
#include "platform/services/DesktopVibration.h"
  // Idle again: a new tap starts a new speed-up.
#include "platform/services/DesktopVibration.h"
  tap(60, 60);
#include "platform/services/DesktopVibration.h"
  EXPECT_EQ(events.size(), 3u);
#include "platform/services/DesktopVibration.h"
}
#include "platform/services/DesktopVibration.h"
TEST_F(SpeedUpButtonTest, WithoutVibrationOrWithTheSettingOffTheEndIsStillAnnounced) {
#include "platform/services/DesktopVibration.h"
  for (const bool device : {false, true}) {
#include "platform/services/DesktopVibration.h"
    events.clear();
#include "platform/services/DesktopVibration.h"
    auto button = make(device);
#include "platform/services/DesktopVibration.h"
    LocalStorageManager::getInstance().setData("vibrations", false);
#include "platform/services/DesktopVibration.h"
    tap(60, 60);
#include "platform/services/DesktopVibration.h"
    scheduler().runFor(31100);
#include "platform/services/DesktopVibration.h"
    EXPECT_EQ(events.size(), 2u);
#include "platform/services/DesktopVibration.h"
    EXPECT_TRUE(vibration->log().empty());
#include "platform/services/DesktopVibration.h"
  }
#include "platform/services/DesktopVibration.h"
}
#include "platform/services/DesktopVibration.h"
TEST_F(SpeedUpButtonTest, LeavingDuringASpeedUpOrInItsLastSecondAnnouncesNothingMore) {
#include "platform/services/DesktopVibration.h"
  for (const double leaveAt : {12000.0, 30500.0}) {
#include "platform/services/DesktopVibration.h"
    events.clear();
#include "platform/services/DesktopVibration.h"
    auto button = make(true);
#include "platform/services/DesktopVibration.h"
    tap(60, 60);
#include "platform/services/DesktopVibration.h"
    scheduler().runFor(leaveAt);
#include "platform/services/DesktopVibration.h"
    button->removeFromParent();
#include "platform/services/DesktopVibration.h"
    EXPECT_TRUE(button->disposed());
#include "platform/services/DesktopVibration.h"
    scheduler().runFor(40000);
#include "platform/services/DesktopVibration.h"
    EXPECT_EQ(events.size(), 1u) << leaveAt;
#include "platform/services/DesktopVibration.h"
    EXPECT_TRUE(vibration->log().empty()) << leaveAt;
#include "platform/services/DesktopVibration.h"
    EXPECT_EQ(scheduler().pendingTimers(), 0u);
#include "platform/services/DesktopVibration.h"
  }
#include "platform/services/DesktopVibration.h"
}
#include "platform/services/DesktopVibration.h"
}  // namespace
#include "platform/services/DesktopVibration.h"
}  // namespace pimora
