/*
 * The set of device services is checked in its two forms: the desktop one, where analytics, rating
 * and sharing work, and the default one, whose members answer every call tested here with a plain
 * refusal. Callers can use any accessor shown without a null check, because a service that is not
 * available is still an object. Setters replace single services and take ownership of them, which
 * lets a test put in a vibration log or a cutout height.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/services/DesktopDeviceApplication.h"
#include "platform/services/DesktopVibration.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/PicturesFolderShare.h"
#include "platform/services/ServicesTestSupport.h"

namespace pimora::platform {
namespace {

using testing::TempDir;

TEST(DeviceServices, ADesktopHasAnalyticsRatingAndSharingAndNothingElse) {
  TempDir dir;
  // The clock is passed in, so its 5 appears as the time of the event logged at the end of the
  // test.
  auto services =
      DeviceServices::desktop(dir.path() / "data", dir.path() / "pics", [] { return 5; });
  EXPECT_TRUE(services->analytics().available());
  EXPECT_TRUE(services->rating().available());
  EXPECT_TRUE(services->share().available());
  EXPECT_FALSE(services->vibration().available());
  EXPECT_FALSE(services->deviceApplication().available());
  EXPECT_FALSE(services->tracking().available());
  EXPECT_FALSE(services->consent().supported());
  EXPECT_FALSE(services->socialSdk().available());
  EXPECT_FALSE(services->systemGestures().available());
  EXPECT_FALSE(services->gameAnalytics().available());
  EXPECT_EQ(services->deviceApplication().cutoutTopInset(), 0);
  EXPECT_EQ(services->deviceApplication().osType(), "linux");
  // Nothing is written until a service is used.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pics"));
  // The first event has to create the data folder, which was just shown not to exist.
  services->analytics().logEvent("screen_view", {{"screen_name", "BoardScreen"}});
  EXPECT_EQ(testing::readLines(dir.path() / "data" / JsonLinesAnalytics::FILE_NAME),
            (std::vector<std::string>{
                R"({"event":"screen_view","params":{"screen_name":"BoardScreen"},"time":5})"}));
}

TEST(DeviceServices, WithoutAPicturesFolderSharingIsUnavailable) {
  TempDir dir;
  // The empty path stands for an unknown pictures folder. Sharing is then off, though the data
  // folder is given.
  auto services = DeviceServices::desktop(dir.path(), {}, [] { return 0; });
  EXPECT_FALSE(services->share().available());
}

TEST(DeviceServices, TheUnavailableServicesDoNothing) {
  DeviceServices services;
  EXPECT_FALSE(services.analytics().available());
  EXPECT_FALSE(services.rating().available());
  EXPECT_FALSE(services.share().available());
  // The result is a button index, so -1 is the only way to say that no button was chosen.
  EXPECT_EQ(services.messageBox().ask("t", "m", {"a"}), -1);
  EXPECT_FALSE(services.urlOpener().open("https://example.org"));
  bool answered = false;
  // The request is refused through the return value and the callback is never run, so a caller
  // must not wait for an answer here.
  EXPECT_FALSE(services.tracking().requestAuthorisation([&](TrackingStatus) { answered = true; }));
  EXPECT_FALSE(answered);
  bool called = false;
  // Both callbacks set the same flag, so the test fails whichever of the two is run.
  services.consent().requestInfoUpdate([&] { called = true; }, [&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_FALSE(services.socialSdk().autoInitEnabled());
}

TEST(DeviceServices, TestsSetTheCutoutAndReadTheVibrationLog) {
  DeviceServices services;
  auto vibration = std::make_unique<DesktopVibration>();
  vibration->setAvailable(true);
  // The plain pointer is taken before ownership moves away. It stays valid only while the services
  // keep this object, so the null setter below must not drop it.
  auto* log = vibration.get();
  services.setVibration(std::move(vibration));
  auto app = std::make_unique<DesktopDeviceApplication>();
  app->setCutoutTopInset(44);
  services.setDeviceApplication(std::move(app));
  services.setVibration(nullptr);  // ignored

  EXPECT_TRUE(services.vibration().available());
  services.vibration().vibrate(200);
  services.vibration().vibratePattern({0, 200, 500, 200, 500});
  // A single vibration is logged in the form of a pattern: vibrate(200) becomes a wait of 0
  // followed by 200.
  EXPECT_EQ(log->log(), (std::vector<std::vector<int>>{{0, 200}, {0, 200, 500, 200, 500}}));
  EXPECT_EQ(services.deviceApplication().cutoutTopInset(), 44);
  DesktopDeviceApplication negative;
  negative.setCutoutTopInset(-3);
  // An inset below zero is stored as 0, so layout code never gets a negative margin.
  EXPECT_EQ(negative.cutoutTopInset(), 0);
}

}  // namespace
}  // namespace pimora::platform
