/*
 * Checks that a save already handed to the worker is completed when the board is told to save on
 * exit or is disposed while the write is pending. The test paints a stroke, presses back, steps
 * frames until the write is pending, then runs the interruption it received as its parameter. No
 * further frames run after that, so the interruption itself has to finish the files and store the
 * record that describes them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/screens/boardScreen/BoardScreenTestSupport.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/SavedWorkRecord.h"
#include "utils/managers/FilesManager.h"

namespace pimora::testing {
namespace {

namespace fs = std::filesystem;

/// How the board goes while its files are being written on the worker.
struct Interruption {
  const char* name;
  std::function<void(BoardScreen&)> act;
};

class BoardSaveOnWorkerTest : public BoardScreenTest,
                              public ::testing::WithParamInterface<Interruption> {};

TEST_P(BoardSaveOnWorkerTest, WorkBeingWrittenIsNotLostAndItsRecordFollowsItsFiles) {
  start();
  ASSERT_TRUE(runUntilReady());
  auto b = board();
  const platform::Rect r = b->layersManager()->layer("shape1")->getBounds();
  stroke(r.x + r.width * 0.2, r.y + r.height / 2, r.x + r.width * 0.8, r.y + r.height / 2, 1200);
  run(1000);
  b->back();
  // The saving banner slides in, then the files go to the worker while it rests.
  for (int frame = 0; frame < 120 && !FilesManager::pictureSavePending(); ++frame) run(16);
  // The loop gives up after 120 frames of 16 ms, 1920 ms in all, so a save that has not reached
  // the worker by then stops the test here.
  ASSERT_TRUE(FilesManager::pictureSavePending());
  EXPECT_TRUE(LocalStorageManager::getInstance().getData("ContentTiny").is_null())
      << "no record before its files are in place";

  GetParam().act(*b);

  EXPECT_FALSE(FilesManager::pictureSavePending());
  const fs::path folder = context().paths().data / "Tiny";
  for (const char* file : {"shape1.png", "shape2.png", "blinks.txt", "iconStamp.png"}) {
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  }
  const nlohmann::json record = LocalStorageManager::getInstance().getData("ContentTiny");
  ASSERT_TRUE(record.is_object());
  // One save has been made, so the generation is 1; interrupting it must not count as a second
  // save.
  EXPECT_EQ(record[SavedWorkRecord::GENERATION_KEY], 1);
  EXPECT_GT(record["colorPalette"][0]["progress"].get<int>(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, BoardSaveOnWorkerTest,
    ::testing::Values(Interruption{"TheAppExits", [](BoardScreen& b) { b.saveOnExit(); }},
                      Interruption{"TheBoardIsDisposed", [](BoardScreen& b) { b.dispose(); }}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return info.param.name; });

}  // namespace
}  // namespace pimora::testing
