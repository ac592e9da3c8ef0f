/*
 * Drives saving and opening through injected faults: writes that fail with a chosen errno, a
 * stored record whose generation is ahead of its images, and picture art that is missing or
 * malformed. The save tests paint, press back, run virtual time, then compare the notice, the
 * files in the data folder and the stored record. The write fault is set through a free function
 * and outlives the board, so the tests that arm it also hold a guard that clears it. The rule
 * behind the checks is that a record must not describe files that are not there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "model/vo/ContentVO.h"
#include "model/vo/TransitionVO.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Png.h"
#include "platform/storage/Files.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/SavedWorkRecord.h"
#include "screens/boardScreen/components/palette/ColorPalette.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/view/Layer.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"

namespace pimora::testing {
namespace {

namespace fs = std::filesystem;

/// Switches the write fault off when the test ends, however it ends.
struct FaultOff {
  // A destructor also runs when an ASSERT returns early from the test body, so a failed test does
  // not leave its fault armed for the next one.
  ~FaultOff() { platform::files::failNthWrite(0, 0); }
};

class BoardSavingFaultsTest : public BoardScreenTest {
 protected:
  /// Opens the tiny picture and paints a stroke across colour 1's region.
  std::shared_ptr<BoardScreen> openAndPaint(double strokeMs = 1200) {
    start();
    // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a pointer.
    EXPECT_TRUE(runUntilReady());
    auto b = board();
    const platform::Rect r = b->layersManager()->layer("shape1")->getBounds();
    stroke(r.x + r.width * 0.2, r.y + r.height / 2, r.x + r.width * 0.8, r.y + r.height / 2,
           strokeMs);
    // Progress is recounted a short while after the release, so this second lets it settle before
    // the caller presses back and saves it.
    run(1000);
    return b;
  }
  /// Opens the tiny picture again from the gallery.
  std::shared_ptr<BoardScreen> reopen() {
    HomePayloadVO payload;
    payload.contentClassName = "ContentTiny";
    // The activity in front becomes the source of the intent, so the caller must have left the
    // first board and be back in the gallery.
    auto home = ScreensManager::getInstance().activeActivity();
    auto intent = std::make_shared<Intent>(
        home.get(), "screens.boardScreen.BoardScreen",
        TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
        TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
    intent->addExtraData("payload", payload);
    ScreensManager::getInstance().startActivity(intent);
    EXPECT_TRUE(runUntilReady());
    return board();
  }
  fs::path folder() { return context().paths().data / "Tiny"; }
  // Looks at two files of the set, so false means that neither of them exists, not that the folder
  // is empty.
  bool anyImageSaved() {
    return fs::exists(folder() / "shape1.png") || fs::exists(folder() / "iconStamp.png");
  }
};

TEST_F(BoardSavingFaultsTest, AFailedSaveShowsWhyKeepsTheBoardAndBackTriesOnceMoreThenLeaves) {
  FaultOff off;
  auto b = openAndPaint();
  ::testing::internal::CaptureStderr();
  // First a full disk, then, on the retry, a folder that may not be written.
  const std::pair<int, const char*> attempts[] = {{ENOSPC, "save_failed_no_space"},
                                                  {EROFS, "save_failed_no_access"}};
  int failures = 0;
  // Both passes press back on the same board. The first failure leaves it open, which is what
  // makes the second press a retry, and the expected failure count goes from 1 to 2.
  for (const auto& [error, reason] : attempts) {
    SCOPED_TRACE(reason);
    // Arming the fault again on each pass replaces the errno, so the notice has to change its
    // reason from lack of space to lack of access.
    platform::files::failNthWrite(1, error, /*sticky=*/true);
    b->back();
    run(3000);
    ASSERT_EQ(board(), b) << "the board stays open";
    EXPECT_EQ(b->saveFailures(), ++failures);
    ASSERT_NE(b->notice(), nullptr);
    EXPECT_NE(b->notice()->text().find(LanguageManager::getCopy("save_failed")), std::string::npos);
    EXPECT_NE(b->notice()->text().find(LanguageManager::getCopy(reason)), std::string::npos)
        << b->notice()->text();
    EXPECT_FALSE(b->isSaving());
    EXPECT_EQ(b->cover(), nullptr) << "the saving banner and its cover are gone";
    EXPECT_FALSE(anyImageSaved());
    EXPECT_TRUE(LocalStorageManager::getInstance().getData("ContentTiny").is_null())
        << "no record goes ahead of files that are not there";
  }
  // Writes would succeed again from here. The missing files and record below therefore show that
  // this press skips the save, not that it failed a third time.
  platform::files::failNthWrite(0, 0);
  b->back();  // after the second failure: leaves, writing nothing more
  run(3000);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(board(), nullptr) << "back at the gallery";
  EXPECT_FALSE(anyImageSaved());
  EXPECT_TRUE(LocalStorageManager::getInstance().getData("ContentTiny").is_null());
}

TEST_F(BoardSavingFaultsTest, ARetryOnceThereIsRoomSavesEverythingAndLeaves) {
  FaultOff off;
  auto b = openAndPaint();
  // The first two writes go through before the third fails. The check after the run shows that
  // neither image is left in the folder by such a partial save.
  platform::files::failNthWrite(3, EIO);  // one file of the save
  ::testing::internal::CaptureStderr();
  b->back();
  run(3000);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(board(), b);
  ASSERT_NE(b->notice(), nullptr);
  EXPECT_NE(b->notice()->text().find(LanguageManager::getCopy("save_failed_device")),
            std::string::npos);
  EXPECT_FALSE(anyImageSaved());
  // The fault was set for a single write and is used up, so this retry can write the whole set.
  b->back();
  run(3000);
  EXPECT_EQ(board(), nullptr);
  for (const char* file :
       {"shape1.png", "shape2.png", "blinks.txt", "iconStamp.png", "save.json"}) {
    EXPECT_TRUE(fs::exists(folder() / file)) << file;
  }
  const nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  ASSERT_TRUE(record.is_object());
  // Two attempts were made but one succeeded, so the generation is 1 and not 2.
  EXPECT_EQ(record[SavedWorkRecord::GENERATION_KEY], 1) << "the record goes with the save";
  EXPECT_GT(record["colorPalette"][0]["progress"].get<int>(), 0);
}

TEST_F(BoardSavingFaultsTest, ARecordAheadOfItsImagesIsMeasuredAgainOnOpening) {
  // The stroke is shorter than the default 1200 ms to keep the progress well under 100. The
  // measured value can then be told apart from the false 100 put into the record below.
  auto b = openAndPaint(450);
  b->back();
  run(3000);
  ASSERT_EQ(board(), nullptr);
  nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  const int painted = record["colorPalette"][0]["progress"].get<int>();
  ASSERT_GT(painted, 0);
  ASSERT_LT(painted, 90);
  // A save cut short after its record: the record says colour 1 is done and colour 2 half
  // way, while the images are still those of the save before.
  record["colorPalette"][0]["filled"] = true;
  record["colorPalette"][0]["progress"] = 100;
  record["colorPalette"][1]["progress"] = 50;
  record[SavedWorkRecord::GENERATION_KEY] = 2;
  LocalStorageManager::getInstance().setData("ContentTiny", record);
  ContentManager::storagedColors(*ContentManager::getContentByClassName("ContentTiny"));

  ::testing::internal::CaptureStderr();
  auto again = reopen();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(again, nullptr);
  const auto& palette = again->boardModel().contentVO()->colorPalette();
  EXPECT_FALSE(palette[0]->filled);
  EXPECT_NEAR(palette[0]->progress, painted, 1) << "measured from the image";
  // Colour 2 was not painted, so the record's 50 has to fall back to what its image shows.
  EXPECT_EQ(palette[1]->progress, 0);
  EXPECT_FALSE(again->colorPalette()->buttons()[0]->filled()) << "the palette shows it too";
  const nlohmann::json fixed = LocalStorageManager::getInstance().getData("ContentTiny");
  // The generation returns from the altered 2 to 1, the number that goes with the images on disk,
  // and the corrected record is stored again.
  EXPECT_EQ(fixed[SavedWorkRecord::GENERATION_KEY], 1);
  EXPECT_EQ(fixed["colorPalette"][0]["filled"], false);
  EXPECT_NE(logged.find("measured again"), std::string::npos) << logged;
}

// The parameter picks the damage: false leaves the art missing, true puts a malformed SVG in its
// place.
class BoardArtFaultsTest : public BoardSavingFaultsTest,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(BoardArtFaultsTest, APictureWhoseArtCannotBeReadSaysSoAndBackLeaves) {
  makePackage();
  const fs::path art = package_.path() / "assets" / "art" / "pictures" / "Tiny.svg";
  fs::remove_all(art);
  if (GetParam()) std::ofstream(art, std::ios::binary) << "<svg this is no art";
  ::testing::internal::CaptureStderr();
  start();
  // The picture cannot become ready without its art, so the test runs for a fixed time instead of
  // waiting for readiness.
  run(3000);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  auto b = board();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->notice(), nullptr);
  EXPECT_EQ(b->notice()->text(), LanguageManager::getCopy("picture_cannot_open"));
  EXPECT_NE(logged.find(art.string()), std::string::npos) << "one line names the file: " << logged;
  b->back();
  run(2000);
  EXPECT_EQ(board(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(MissingOrDamaged, BoardArtFaultsTest, ::testing::Bool());

}  // namespace
}  // namespace pimora::testing
