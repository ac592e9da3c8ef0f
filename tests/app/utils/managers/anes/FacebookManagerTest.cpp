/*
 * Checks that FacebookManager hands the configured switches to the social SDK in a fixed order
 * before initializing it, and that neither an SDK error nor a missing SDK lets an exception out.
 * The tests with fakes install them before AppAneManager::init and then call FacebookManager::init
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/AppTestSupport.h"
#include "app/utils/managers/anes/FakeServices.h"
#include "platform/app/Context.h"
#include "utils/managers/anes/AppAneManager.h"
#include "utils/managers/anes/FacebookManager.h"

namespace pimora {
namespace {

class FacebookManagerTest : public testing::AppTest {};

TEST_F(FacebookManagerTest, TheSdkGetsTheConfiguredSwitchesOnEveryRun) {
  // Whatever the SDK remembers from an earlier run, it gets the same values.
  for (bool remembered : {true, false, true}) {
    AppAneManager::resetForTests();
    makeContext(720, 1280, PIMORA_TEST_ASSETS);
    testing::CallLog log;
    testing::Fakes fakes = testing::installFakes(context().services(), log, true);
    // With remembered true, autoInit already has its configured value, yet the setter call is
    // still expected; a manager that skipped unchanged values would fail here.
    fakes.social->autoInit = fakes.social->autoLog = fakes.social->tracking = remembered;
    ServicesSettings settings;
    settings.socialAutoInitEnabled = true;
    settings.socialAutoLogAppEventsEnabled = false;
    settings.socialAdvertiserTrackingEnabled = false;
    AppAneManager::init(context(), settings);  // the second stage waits for tracking
    log.clear();
    FacebookManager::init();
    EXPECT_EQ(log,
              (std::vector<std::string>{"social.listen", "social.autoInit on", "social.autoLog off",
                                        "social.tracking off", "social.initialize"}));
    // The log shows which setters ran; these lines check the values the fake was left with.
    EXPECT_TRUE(fakes.social->autoInit);
    EXPECT_FALSE(fakes.social->autoLog);
    EXPECT_FALSE(fakes.social->tracking);
  }
}

TEST_F(FacebookManagerTest, ErrorsAreSwallowed) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  testing::CallLog log;
  testing::Fakes fakes = testing::installFakes(context().services(), log, true);
  // The name must equal the logged text exactly, so the three switches still succeed and the last
  // step throws.
  fakes.social->failing = {"social.initialize"};
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_NO_THROW(FacebookManager::init());
}

TEST_F(FacebookManagerTest, ADesktopHasNoSdk) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  EXPECT_NO_THROW(FacebookManager::init());
  AppAneManager::init(context(), ServicesSettings{});
  EXPECT_NO_THROW(FacebookManager::init());
}

}  // namespace
}  // namespace pimora
