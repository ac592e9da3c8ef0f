#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/boardScreen/components/ToolsTestSupport.h"
#include "platform/services/DesktopVibration.h"
#include "screens/boardScreen/components/buttons/SpeedUpButton.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {
namespace {

class SpeedUpButtonTest : public testing::ToolsTest {
 protected:
  // The raw motor pointer is taken before ownership moves to the services, so the tests can still
  // read its log. Each call replaces the motor, and vibration then points to the new one.
  std::shared_ptr<SpeedUpButton> make(bool vibrates) {
    platform::Context& context = setUpTools();
    auto motor = std::make_unique<platform::DesktopVibration>();
    motor->setAvailable(vibrates);
    vibration = motor.get();
    context.services().setVibration(std::move(motor));
    auto button = std::make_shared<SpeedUpButton>(context);
    stage().addChild(button);
    for (const char* type : {SpeedUpButton::ACTIVATED, SpeedUpButton::DEACTIVATED}) {
      connections += button->addEventListener(type, [this](const platform::Event& e) {
        events.emplace_back(std::string(e.type), scheduler().now());
      });
    }
    return button;
  }
  std::vector<std::pair<std::string, double>> events;
  platform::Connections connections;
  platform::DesktopVibration* vibration = nullptr;
};

// The expected frames are n x 100 / 30 rounded down: tick 1 gives 3, tick 14 gives 46 (46.67) and
// tick 30 gives 100.
TEST_F(SpeedUpButtonTest, TheRingFramesFollowTheTicks) {
  const std::vector<int> expected = {3,  6,  10, 13, 16, 20, 23, 26, 30, 33, 36, 40, 43, 46, 50,
                                     53, 56, 60, 63, 66, 70, 73, 76, 80, 83, 86, 90, 93, 96, 100};
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(SpeedUpButton::frameOfTick(n), expected[n - 1]) << n;
}

TEST_F(SpeedUpButtonTest, ASpeedUpIsAnnouncedAtOnceAndEnds31SecondsLater) {
  auto button = make(true);
  EXPECT_FALSE(button->ring()->visible());
  tap(60, 60);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, SpeedUpButton::ACTIVATED);
  EXPECT_DOUBLE_EQ(events[0].second, 0);
  EXPECT_TRUE(button->ring()->visible());
  EXPECT_EQ(clicks(), 1);
  // Taps are not taken while it runs.
  tap(60, 60);
  EXPECT_EQ(events.size(), 1u);
  // Tick n at n seconds starts a one-second animation to its frame.
  scheduler().runFor(2000);  // tick 1 done, tick 2 just started
  EXPECT_EQ(button->ring()->currentFrame(), 3);
  scheduler().runFor(13000);  // tick 15 just started at 15 s: frame 46 reached
  // The ring trails by one tick: at 15 s it stands on tick 14's frame, and the animation to 50 is
  // only beginning.
  EXPECT_EQ(button->ring()->currentFrame(), 46);
  scheduler().runFor(15000);  // 30 s: the last tick starts its animation to 100
  EXPECT_EQ(events.size(), 1u);
  // At 30.999 s the ring is full but the end is not yet announced; two more milliseconds cross the
  // 31 s mark.
  scheduler().runFor(999);
  EXPECT_EQ(button->ring()->currentFrame(), 100);
  EXPECT_EQ(events.size(), 1u);
  scheduler().runFor(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, SpeedUpButton::DEACTIVATED);
  EXPECT_DOUBLE_EQ(events[1].second, 31000);
  EXPECT_FALSE(button->ring()->visible());
  // The end causes a single vibration request.
  ASSERT_EQ(vibration->log().size(), 1u);
  EXPECT_EQ(vibration->log()[0], (std::vector<int>{0, 200, 100, 200}));
  // Idle again: a new tap starts a new speed-up.
  tap(60, 60);
  EXPECT_EQ(events.size(), 3u);
}

// The setting is off in both rounds and only the motor's availability differs. Neither round may
// vibrate, yet both must send the start and the end.
TEST_F(SpeedUpButtonTest, WithoutVibrationOrWithTheSettingOffTheEndIsStillAnnounced) {
  for (const bool device : {false, true}) {
    // Events are collected in the fixture, so the first round's would otherwise be counted in the
    // second.
    events.clear();
    auto button = make(device);
    LocalStorageManager::getInstance().setData("vibrations", false);
    tap(60, 60);
    scheduler().runFor(31100);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(vibration->log().empty());
  }
}

// 12 s falls among the ticks, while 30.5 s falls after the last tick, when only its final
// animation is left. Both ways of waiting must be cancelled on removal.
TEST_F(SpeedUpButtonTest, LeavingDuringASpeedUpOrInItsLastSecondAnnouncesNothingMore) {
  for (const double leaveAt : {12000.0, 30500.0}) {
    events.clear();
    auto button = make(true);
    tap(60, 60);
    scheduler().runFor(leaveAt);
    button->removeFromParent();
    EXPECT_TRUE(button->disposed());
    // Runs well past the 31 s end, so a timer left behind would have shown itself as a second
    // event or a vibration.
    scheduler().runFor(40000);
    EXPECT_EQ(events.size(), 1u) << leaveAt;
    EXPECT_TRUE(vibration->log().empty()) << leaveAt;
    EXPECT_EQ(scheduler().pendingTimers(), 0u);
  }
}

}  // namespace
}  // namespace pimora
