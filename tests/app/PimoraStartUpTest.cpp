// Start-up order of strings, catalogue and first screen, and what start-up does when one of
// the two package files cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "platform/text/TextField.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

using testing::AppTest;
using testing::TempDir;

// Follows start-up from an empty stage to the home screen, and to the failure message when a
// package file is missing or damaged. The strings load first, their completion starts the
// catalogue, and the home screen appears only after both. Since start() runs no scheduler turn, a
// test can look at the state before loading or attach listeners, then step the scheduler to let
// loading happen. Tests that damage files work on a private copy of the package, so the shipped
// one stays intact.
class PimoraStartUpTest : public AppTest {
 protected:
  /// A copy of the shipped package that a test may break.
  std::filesystem::path copyOfAssets() {
    // The copy has no overwrite option, so it throws if files from an earlier copy are still
    // there. Remove the old directory before calling this again.
    const auto copy = package_.path() / "assets";
    std::filesystem::copy(PIMORA_TEST_ASSETS, copy, std::filesystem::copy_options::recursive);
    return copy;
  }
  std::shared_ptr<Pimora> start(const std::filesystem::path& assets) {
    makeContext(720, 1280, assets);
    auto app = std::make_shared<Pimora>();
    stage().addChild(app);
    return app;
  }
  static std::size_t screenCount() {
    const auto& screens = ScreensManager::getInstance().screensContainer();
    return screens ? static_cast<std::size_t>(screens->numChildren()) : 0;
  }
  // Null when the app has no such child or when the child is not a text field.
  static std::shared_ptr<platform::TextField> failureMessage(Pimora& app) {
    return std::dynamic_pointer_cast<platform::TextField>(app.getChildByName("startUpFailure"));
  }

  TempDir package_;
};

TEST_F(PimoraStartUpTest, TheHomeScreenWaitsForTheStringsAndTheCatalogue) {
  auto app = start(PIMORA_TEST_ASSETS);
  EXPECT_EQ(screenCount(), 0u) << "nothing is shown before the strings are read";
  EXPECT_EQ(app->numChildren(), 1) << "only the background";

  // Listeners added after Pimora's run after its handler: the catalogue is loading now.
  bool sawStringsReady = false;
  platform::Connection strings = LanguageManager::onReady().addOnce([&] {
    // The expectations in this listener count only if it runs, which the flag proves after the
    // step.
    sawStringsReady = true;
    EXPECT_FALSE(ContentManager::isReady());
    // A failed ASSERT leaves just this lambda, not the test, but it still keeps getChildAt(1) from
    // being reached with too few children.
    ASSERT_EQ(app->numChildren(), 2) << "the screens container is attached at once";
    EXPECT_EQ(app->getChildAt(1), ScreensManager::getInstance().screensContainer());
    EXPECT_EQ(screenCount(), 0u) << "no home screen before the catalogue";
  });
  bool sawCatalogueReady = false;
  platform::Connection catalogue = ContentManager::onReady().add([&] { sawCatalogueReady = true; });

  // This single turn carries the whole chain: strings, catalogue, home screen.
  scheduler().step(0);
  EXPECT_TRUE(sawStringsReady);
  EXPECT_TRUE(sawCatalogueReady);
  EXPECT_GT(ContentManager::contentLength(), 0u);
  ASSERT_EQ(screenCount(), 1u);
  auto home = std::dynamic_pointer_cast<HomeScreen>(
      ScreensManager::getInstance().screensContainer()->getChildAt(0));
  ASSERT_NE(home, nullptr);
  EXPECT_DOUBLE_EQ(home->x(), 0);
  EXPECT_FALSE(home->transitionInCompleted());
  EXPECT_EQ(failureMessage(*app), nullptr);
  EXPECT_EQ(context().exitStatus(), 0);
}

TEST_F(PimoraStartUpTest, ABrokenPackageFileIsShownAndFailsTheRun) {
  struct Case {
    const char* file;
    const char* text;  // null: remove the file
    const char* names;
  };
  // The catalogue is tried missing, cut off in the middle of a tag, and as well-formed XML with
  // the wrong content; the language file is tried missing and cut off. The names are compared as
  // the start of the message, so some leave out the path.
  const Case cases[] = {
      {"data/content.xml", nullptr, "the picture catalogue (data/content.xml)"},
      {"data/content.xml", "<contents><content name=\"Sun01\"", "the picture catalogue"},
      {"data/content.xml", "<content><strings/></content>", "the picture catalogue"},
      {"languages/en.xml", nullptr, "the language file (languages/en.xml)"},
      {"languages/en.xml", "<content><strings><string id=", "the language file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.text ? " damaged" : " missing"));
    std::filesystem::remove_all(package_.path() / "assets");
    const auto assets = copyOfAssets();
    if (c.text) {
      std::ofstream(assets / c.file, std::ios::trunc) << c.text;
    } else {
      std::filesystem::remove(assets / c.file);
    }
    // The managers are static and outlive a case. Without the resets, strings loaded in a
    // catalogue case would still be ready in the next one.
    ScreensManager::resetForTests();
    LanguageManager::resetForTests();
    ContentManager::resetForTests();

    ::testing::internal::CaptureStderr();
    auto app = start(assets);
    scheduler().runFor(500);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(screenCount(), 0u) << "no home screen";
    EXPECT_EQ(context().exitStatus(), 1);
    auto message = failureMessage(*app);
    ASSERT_NE(message, nullptr);
    const std::string shown = "Pimora could not start: " + std::string(c.names);
    // Searching backwards from position 0 can match only at position 0, so the result is 0 exactly
    // when the text begins with the expected words.
    EXPECT_EQ(message->text().rfind(shown, 0), 0u) << message->text();
    EXPECT_NE(message->text().find("is missing or damaged."), std::string::npos);
    // The same sentence must also reach stderr, after its own prefix.
    EXPECT_NE(log.find("pimora error: " + shown), std::string::npos) << log;
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), message) << "on top of everything";
    EXPECT_TRUE(message->visible());
    // Centred on the stage and within it.
    const platform::Rect box = message->box();
    // On the 720 x 1280 stage the centre is (360, 640). The box may start away from the field's
    // own x, so box.x is added before halving the width.
    EXPECT_DOUBLE_EQ(message->x() + box.x + box.width / 2, 360);
    EXPECT_NEAR(message->y() + box.height / 2, 640, 1);
    EXPECT_GE(message->x() + box.x, 0);
    EXPECT_LE(message->x() + box.x + box.width, 720);
    // When the strings fail, loading of the catalogue must not even begin, so its manager has
    // nothing to log.
    if (std::string(c.file) == "languages/en.xml") {
      EXPECT_FALSE(ContentManager::isReady()) << "the catalogue waits for the strings";
      EXPECT_EQ(log.find("ContentManager"), std::string::npos) << log;
    }
    // Takes this case's app off the stage before the next case starts another.
    stage().removeChildren();
  }
}

}  // namespace
}  // namespace pimora
