/*
 * Tests picture saves that FilesManager writes on a worker while the app carries on.
 * startPictureSave takes the pixels and returns, and finishPictureSave, called on the test's
 * thread, waits for the outcome, sends the signals and returns the result. The fixture logs those
 * signals in one list and reads the PNG files and the manifest back from disk. Injected write
 * errors, overlapping saves and a reset halfway show what happens to a save that does not run
 * straight through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/support/BoardTestSupport.h"
#include "platform/raster/Png.h"
#include "platform/storage/Files.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/SaveTransaction.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
using platform::Surface;

/// Switches the write fault off when the test ends, however it ends.
struct FaultOff {
  // A destructor also runs when an ASSERT leaves the test early; otherwise the fault would stay
  // armed for later tests.
  ~FaultOff() { platform::files::failNthWrite(0, 0); }
};

/// A picture's save started on the worker, finished later on the test's thread.
class PictureSaveOnWorkerTest : public testing::BoardTest {
 protected:
  PictureSaveOnWorkerTest() {
    open();
    // Both signals go into the same list, so the tests can check their order as well as their
    // number.
    connections_ += FilesManager::onImageSaved().add([this] { reports_.push_back("saved"); });
    connections_ += FilesManager::onAllImagesSaved().add([this] {
      reports_.push_back("allSaved@" + std::to_string(FilesManager::doneCount()));
    });
  }

  /// Starts a save of two regions and a stamp painted in `colour`.
  void start(std::uint32_t colour) {
    surfaces_[0] = Surface::filled(40, 20, colour);
    FilesManager::startPictureSave("Sun01", {{"shape1", &surfaces_[0]}, {"shape2", &surfaces_[1]}},
                                   {BlinkVO{"shape1", 1, 2, 3, 4}}, Surface::filled(8, 8, colour),
                                   SaveManifestVO{});
  }
  // Returns the top left pixel, or 0 if the file is missing or unreadable. The tests paint in
  // non-zero colours, so 0 cannot pass for a match.
  std::uint32_t saved(const char* file) {
    const auto image = platform::readPng(dataDir() / "Sun01" / file);
    return image ? image->getPixel(0, 0) : 0;
  }
  // Counts a save only if its manifest is marked complete; 0 means there is no finished save.
  long long savedGeneration() {
    const auto manifest = SaveTransaction::readManifest(dataDir() / "Sun01");
    return manifest && manifest->complete ? manifest->generation : 0;
  }

  // Built with push_back, which moves each surface in, where a braced list would have to copy
  // them. The first stays empty until start() fills it.
  std::vector<Surface> surfaces_ = [] {
    std::vector<Surface> s;
    s.push_back(Surface());
    s.push_back(Surface::filled(10, 30, 0xFF00FF00));
    return s;
  }();
  std::vector<std::string> reports_;
  platform::Connections connections_;
};

// Two regions are saved and their batch ends at a count of 2; then the stamp is saved and ends its
// own batch at 3.
const std::vector<std::string> kOneSaveReports = {"saved", "saved", "allSaved@2", "saved",
                                                  "allSaved@3"};

TEST_F(PictureSaveOnWorkerTest, SavesThePixelsItStartedWithAndReportsOnlyWhenFinished) {
  start(0xFF0000FF);
  // Painting goes on at once; the save keeps what the regions showed when it started.
  surfaces_[0].fillRect(platform::Rect{0, 0, 40, 20}, 0xFFFFFF00);
  EXPECT_TRUE(FilesManager::pictureSavePending());
  scheduler().step(16);
  EXPECT_TRUE(reports_.empty()) << "nothing is reported before the save is taken in";

  const FilesManager::PictureSaveResult result = FilesManager::finishPictureSave();
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.generation, 1);
  EXPECT_EQ(reports_, kOneSaveReports) << "the same reports as a save made in one go";
  EXPECT_FALSE(FilesManager::pictureSavePending());
  EXPECT_EQ(saved("shape1.png"), 0xFF0000FFu);
  EXPECT_EQ(saved("iconStamp.png"), 0xFF0000FFu);
  EXPECT_EQ(saved("shape2.png"), 0xFF00FF00u);
  EXPECT_EQ(savedGeneration(), 1);
  EXPECT_TRUE(FilesManager::loadBlinks("Sun01").has_value());

  // A result is handed out once: finishing again reports nothing written and sends no signals.
  EXPECT_FALSE(FilesManager::finishPictureSave().written) << "nothing more to finish";
  EXPECT_EQ(reports_.size(), kOneSaveReports.size());
}

TEST_F(PictureSaveOnWorkerTest, AFailedWriteIsReportedWhenFinishedAndTheSaveBeforeStaysWhole) {
  FaultOff off;
  start(0xFF0000FF);
  ASSERT_TRUE(FilesManager::finishPictureSave().written);
  reports_.clear();
  for (const int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    // Armed before start(), since the worker may begin writing at once. The second write fails, so
    // the save breaks off after it has begun.
    platform::files::failNthWrite(2, error);
    start(0xFFFFFF00);
    const FilesManager::PictureSaveResult result = FilesManager::finishPictureSave();
    platform::files::failNthWrite(0, 0);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.errorCode, error);
    EXPECT_EQ(FilesManager::lastSaveErrorCode(), error);
    // Failed images still count towards the end of the batch, so a listener waiting for the last
    // signal is not left hanging.
    EXPECT_EQ(std::count(reports_.begin(), reports_.end(), "allSaved@3"), 1) << "it still ends";
    // Still the colour and generation of the first save: a failed save must not replace part of
    // the one before it.
    EXPECT_EQ(saved("shape1.png"), 0xFF0000FFu);
    EXPECT_EQ(savedGeneration(), 1);
    reports_.clear();
  }
}

TEST_F(PictureSaveOnWorkerTest, ANewSaveFinishesTheOneUnderWayFirst) {
  // Started again, or made in one go: either way the first save is taken in before it.
  for (const bool onWorker : {true, false}) {
    SCOPED_TRACE(onWorker ? "started on the worker" : "made in one go");
    // The second pass starts from the first pass's files, so the generation is compared with this
    // value and not with a fixed number.
    const long long before = savedGeneration();
    reports_.clear();
    start(0xFF0000FF);
    if (onWorker) {
      start(0xFFFFFF00);
    } else {
      surfaces_[0] = Surface::filled(40, 20, 0xFFFFFF00);
      EXPECT_TRUE(FilesManager::savePicture("Sun01",
                                            {{"shape1", &surfaces_[0]}, {"shape2", &surfaces_[1]}},
                                            {}, Surface::filled(8, 8, 0xFFFFFF00), SaveManifestVO{})
                      .written);
    }
    // The first five reports belong to the first save, which the second call had to take in before
    // its own work. Reports of the second save may follow them.
    EXPECT_EQ(std::vector<std::string>(reports_.begin(), reports_.begin() + 5), kOneSaveReports)
        << "the first save's reports come first";
    const FilesManager::PictureSaveResult last = FilesManager::finishPictureSave();
    EXPECT_EQ(last.written, onWorker) << "only a started save waits to be finished";
    EXPECT_EQ(savedGeneration(), before + 2);
    EXPECT_EQ(saved("shape1.png"), 0xFFFFFF00u);
  }
}

TEST_F(PictureSaveOnWorkerTest, ARefusedFolderIsReportedWhenFinished) {
  // The name would lead out of the data folder. The refusal is held back until finishPictureSave,
  // just like a write error.
  FilesManager::startPictureSave("../Sun01", {{"shape1", &surfaces_[1]}}, {},
                                 Surface::filled(8, 8, ~0u), SaveManifestVO{});
  EXPECT_TRUE(reports_.empty());
  const FilesManager::PictureSaveResult result = FilesManager::finishPictureSave();
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.errorCode, EINVAL);
  // No image is saved, but the single region and the stamp are both counted as done, giving 1 and
  // then 2.
  EXPECT_EQ(reports_, (std::vector<std::string>{"allSaved@1", "allSaved@2"}));
  EXPECT_FALSE(fs::exists(dataDir().parent_path() / "Sun01"));
}

TEST_F(PictureSaveOnWorkerTest, DroppingASaveUnderWayWaitsForItsFiles) {
  start(0xFF0000FF);
  // Nobody finishes this save, so the reset itself must wait for the worker; returning early could
  // leave files half written.
  FilesManager::resetForTests();
  EXPECT_EQ(savedGeneration(), 1) << "every file and the manifest are in place";
  EXPECT_EQ(saved("shape1.png"), 0xFF0000FFu);
  for (const auto& entry : fs::directory_iterator(dataDir() / "Sun01")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace pimora
