/*
 * Checks that a Context ties its services to its own clock and data directory and takes them along
 * when it goes. A second test covers the language a FixedDevice reports.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/app/Context.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/storage/StorageTestSupport.h"

namespace pimora::platform {
namespace {

TEST(ContextServices, TheDesktopsServicesWriteIntoTheDataDirectoryOnTheContextsClock) {
  testing::TempDir dir;
  // Watches the services without keeping them alive; the inner block destroys the context before
  // the file is read.
  std::weak_ptr<DeviceServices> weak;
  {
    Context context(Paths{"/pkg", dir.path()},
                    std::make_unique<FixedDevice>(Size{720, 1280}, Rect{0, 0, 720, 1280}), 720,
                    1280);
    // Origin 1000 plus 234 advanced gives the 1234 expected in the written line.
    context.scheduler().setWallClockOrigin(1000);
    context.scheduler().advanceTime(234);
    weak = context.servicesPtr();
    EXPECT_EQ(&context.services(), weak.lock().get());
    EXPECT_TRUE(context.services().analytics().available());
    EXPECT_FALSE(context.services().vibration().available());
    EXPECT_EQ(context.services().deviceApplication().cutoutTopInset(), 0);
    context.services().analytics().logEvent("e", {{"k", "v"}});
  }
  EXPECT_TRUE(weak.expired()) << "the services go with their context";
  std::ifstream in(dir.path() / JsonLinesAnalytics::FILE_NAME);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, R"({"event":"e","params":{"k":"v"},"time":1234})");
}

TEST(ContextServices, AFixedDeviceSpeaksTheSetLanguageElseTheLocales) {
  FixedDevice device(Size{1, 1}, Rect{0, 0, 1, 1});
  // Compared with a call, not a fixed string, because the result depends on the machine's locale.
  EXPECT_EQ(device.language(), environmentLanguage());
  device.setLanguage("cs");
  EXPECT_EQ(device.language(), "cs");
}

}  // namespace
}  // namespace pimora::platform
