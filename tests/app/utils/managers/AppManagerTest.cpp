/*
 * Drives the auto-fill percentage and the iPad check through the state they read: the setting in
 * the local store and the system description held by ScaleManager. Both answers are worked out
 * again on each call, so a test changes the source and asks straight away. The last test takes the
 * real route, where adding a Pimora to the stage copies the device's description into
 * ScaleManager.
 */
#include <gtest/gtest.h>

#include <string>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/ScaleManager.h"

namespace pimora {
namespace {

using nlohmann::json;
using testing::AppTest;
using testing::TempDir;

using AppManagerTest = AppTest;

TEST_F(AppManagerTest, AutoFillPercentageFollowsTheSettingAtOnce) {
  TempDir dir;
  LocalStorageManager& store = LocalStorageManager::getInstance();
  store.open(dir.path(), 0);
  EXPECT_DOUBLE_EQ(AppManager::autoFillPercentage(), 96) << "the setting is on by default";
  struct Case {
    json setting;
    double percentage;
  };
  // JSON true gives the low value 96, while false, null and the string "yes" give 99.5. The second
  // true shows that a wrong-typed value leaves nothing behind.
  const Case cases[] = {
      {false, 99.5}, {true, 96}, {nullptr, 99.5}, {"yes", 99.5}, {true, 96},
  };
  for (const Case& c : cases) {
    store.setData("autofill_threshold", c.setting);
    EXPECT_DOUBLE_EQ(AppManager::autoFillPercentage(), c.percentage) << c.setting.dump();
  }
}

TEST_F(AppManagerTest, AnIpadIsADeviceWhoseSystemNamesIt) {
  struct Case {
    const char* os;
    bool ipad;
  };
  const Case cases[] = {
      {"iPadOS 17.2", true},       {"IPAD", true},
      {"Apple iPad13,4", true},    {"iOS 17.2 iPhone", false},
      {"Linux 6.1 x86_64", false}, {"", false},
  };
  for (const Case& c : cases) {
    ScaleManager::setOsDescription(c.os);
    EXPECT_EQ(AppManager::isItIpad(), c.ipad) << c.os;
  }
}

TEST_F(AppManagerTest, StartUpRecordsTheDeviceSystem) {
  auto device = std::make_unique<platform::FixedDevice>(platform::Size{1536, 2048},
                                                        platform::Rect{0, 0, 1536, 2048});
  device->setOsDescription("iPadOS 16");
  makeContext(std::move(device), 1536, 2048, PIMORA_TEST_ASSETS);
  // A context with an iPad device is not enough: the description stays unread until Pimora is on
  // the stage.
  EXPECT_FALSE(AppManager::isItIpad());
  stage().addChild(std::make_shared<Pimora>());
  EXPECT_TRUE(AppManager::isItIpad());
}

}  // namespace
}  // namespace pimora
