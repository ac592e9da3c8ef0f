/*
 * Checks what the app has built after its first scheduler turn, how the device's shape sets the
 * stage size and content scale, and how it reacts to being deactivated, activated and closed. Most
 * tests go through a start() helper that adds the app to the stage and runs that turn, so they
 * begin with the strings loaded and the home screen present. The last test sets the app up by hand
 * to see the state before the turn.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "platform/display/Bitmap.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

using testing::AppTest;

class PimoraTest : public AppTest {
 protected:
  // Uses a device whose visible area is its whole screen, so no system bar takes space from the
  // stage.
  std::shared_ptr<Pimora> start(int width, int height) {
    return start(std::make_unique<platform::FixedDevice>(
                     platform::Size{double(width), double(height)},
                     platform::Rect{0, 0, double(width), double(height)}),
                 width, height);
  }
  // The device is moved into the context, so set its properties, such as the OS description,
  // before calling this.
  std::shared_ptr<Pimora> start(std::unique_ptr<platform::FixedDevice> device, int width,
                                int height) {
    makeContext(std::move(device), width, height, PIMORA_TEST_ASSETS);
    auto app = std::make_shared<Pimora>();
    stage().addChild(app);
    scheduler().step(0);  // the strings load completes on the next scheduler turn
    return app;
  }
};

TEST_F(PimoraTest, StartUpBuildsBackgroundScreensAndTheHomeScreen) {
  auto app = start(720, 1280);

  ASSERT_EQ(app->numChildren(), 2);
  auto background = std::dynamic_pointer_cast<platform::Bitmap>(app->getChildAt(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->surface().width(), 720);
  EXPECT_EQ(background->surface().height(), 1280);
  // Samples the four corners and the centre. The last valid pixel is (719, 1279), so a background
  // one pixel short would show up here.
  for (auto [x, y] : {std::pair{0, 0}, {719, 0}, {360, 640}, {0, 1279}, {719, 1279}}) {
    EXPECT_EQ(background->surface().getPixel(x, y), 0xFF1E2C31u) << "at " << x << "," << y;
  }

  const auto& screens = ScreensManager::getInstance().screensContainer();
  EXPECT_EQ(app->getChildAt(1), screens);
  ASSERT_EQ(screens->numChildren(), 1);
  auto home = std::dynamic_pointer_cast<HomeScreen>(screens->getChildAt(0));
  ASSERT_NE(home, nullptr);
  EXPECT_DOUBLE_EQ(home->x(), 0);
  EXPECT_FALSE(home->transitionInCompleted()) << "the first screen does not slide in";
  EXPECT_EQ(home->intent(), nullptr);

  ASSERT_TRUE(app->clipRect().has_value());
  // The clip covers exactly the stage, so whatever lies outside it is not drawn.
  EXPECT_EQ(*app->clipRect(), (platform::Rect{0, 0, 720, 1280}));
  EXPECT_TRUE(device().awake());
  EXPECT_TRUE(device().fullScreen());
  EXPECT_TRUE(References::has("screens.homeScreen.HomeScreen"));
}

TEST_F(PimoraTest, TheStageIsPortraitAndWithinTheVisibleArea) {
  // Landscape with a system bar: 1920 x 1080 full screen, 1920 x 1040 usable.
  auto app = start(std::make_unique<platform::FixedDevice>(platform::Size{1920, 1080},
                                                           platform::Rect{0, 40, 1920, 1040}),
                   1040, 1920);
  // The usable area is 1920 wide and 1040 high. The shorter side becomes the stage width and the
  // longer one its height, even though the screen is landscape, and the scale is 1040 / 720, about
  // 1.44.
  EXPECT_EQ(ScaleManager::stageWidth(), 1040u);
  EXPECT_EQ(ScaleManager::stageHeight(), 1920u);
  EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), 1040.0 / 720);
  auto background = std::dynamic_pointer_cast<platform::Bitmap>(app->getChildAt(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->surface().width(), 1040);
  EXPECT_EQ(background->surface().height(), 1920);
}

TEST_F(PimoraTest, AnIpadGetsTheReducedContentScale) {
  auto device = std::make_unique<platform::FixedDevice>(platform::Size{1536, 2048},
                                                        platform::Rect{0, 0, 1536, 2048});
  device->setOsDescription("iPadOS 17.4 (iPad13,4)");
  start(std::move(device), 1536, 2048);
  EXPECT_TRUE(ScaleManager::isItIpad());
  // The width alone would give 1536 / 720, about 2.13; the tablet's reduction by 1.5 brings that
  // to about 1.42.
  EXPECT_DOUBLE_EQ(ScaleManager::contentScaleFactor(), 1536.0 / 720 / 1.5);
}

// The rate drops to 5 while the app is inactive, and activation must bring it back to 60.
TEST_F(PimoraTest, LifecycleNotificationsSetTheFrameRate) {
  start(720, 1280);
  context().onDeactivate().dispatch();
  EXPECT_DOUBLE_EQ(scheduler().frameRate(), 5);
  context().onActivate().dispatch();
  EXPECT_DOUBLE_EQ(scheduler().frameRate(), 60);
}

TEST_F(PimoraTest, ExitingForcesRunningTweensToTheirEnd) {
  start(720, 1280);
  auto node = std::make_shared<platform::Container>();
  stage().addChild(node);
  bool completed = false;
  platform::TweenOptions options;
  options.onComplete = [&] { completed = true; };
  context().tweens().to(node, 10, {{platform::TweenProperty::X, 300}}, std::move(options));
  scheduler().runFor(100);
  // The tween must still be running here, otherwise its completion below would prove nothing about
  // exiting.
  ASSERT_FALSE(completed);

  context().onExiting().dispatch();
  // Exiting does more than drop the tween: the callback has run, the node stands at its target of
  // 300 and no tween is left.
  EXPECT_TRUE(completed);
  EXPECT_DOUBLE_EQ(node->x(), 300);
  EXPECT_EQ(context().tweens().count(), 0u);
}

TEST_F(PimoraTest, StartsOnlyOnce) {
  auto app = start(720, 1280);
  // The local shared pointer keeps the app alive while it is off the stage. Adding it again must
  // not build a second background, container or home screen.
  stage().removeChild(app.get());
  stage().addChild(app);
  EXPECT_EQ(app->numChildren(), 2);
  EXPECT_EQ(ScreensManager::getInstance().screensContainer()->numChildren(), 1);
}

TEST_F(PimoraTest, TheScreensContainerWaitsForTheStrings) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  auto app = std::make_shared<Pimora>();
  stage().addChild(app);
  EXPECT_EQ(app->numChildren(), 1) << "only the background until the strings are ready";
  EXPECT_FALSE(LanguageManager::ready());
  // Until the strings are ready, a lookup returns the id in square brackets, so text fetched too
  // early shows up as "[saving]".
  EXPECT_EQ(LanguageManager::getCopy("saving"), "[saving]");

  // The same lookup gives the real text after this turn, and the container takes its place
  // directly above the background.
  scheduler().step(0);
  ASSERT_TRUE(LanguageManager::ready());
  EXPECT_EQ(LanguageManager::getCopy("saving"), "SAVING...");
  ASSERT_GE(app->numChildren(), 2);
  EXPECT_EQ(app->getChildAt(1), ScreensManager::getInstance().screensContainer());
}

}  // namespace
}  // namespace pimora
