/*
 * Drives picture saves and loads through faults: failing writes, damaged or misfitting images, a
 * folder that is blocked or linked elsewhere, leftover temporaries and unreadable art files. The
 * fixture opens a board, owns two layer surfaces and wraps saving and loading, so that a test sets
 * up one fault, calls a wrapper and then looks at the signals, the error code and the files on
 * disk. Saves are checked as soon as the call returns, while loads need a scheduler step before
 * their results arrive. Write faults are switched on and off through a call outside the fixture,
 * so a test that sets one has to clear it again.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/support/BoardTestSupport.h"
#include "platform/raster/Png.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/storage/Files.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/SaveTransaction.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
using platform::Surface;

// Sorted because a directory is listed in no fixed order. A folder that does not exist makes the
// iterator throw, which fails the calling test.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/// Switches the write fault off when the test ends, however it ends.
struct FaultOff {
  ~FaultOff() { platform::files::failNthWrite(0, 0); }
};

std::string pngBytes(const Surface& image) {
  const std::vector<std::uint8_t> bytes = platform::encodePng(image);
  return std::string(bytes.begin(), bytes.end());
}

// A PNG whose header claims another size (its pixels are never read: the size alone rules).
std::string claimingSize(std::string png, std::uint32_t width, std::uint32_t height) {
  // The header's width starts at byte 16 (8 of signature, 4 of chunk length, 4 of chunk type) and
  // its height at byte 20, both big-endian. 8000 is 0x1F40, so its four bytes become 00 00 1F 40.
  // The chunk's checksum is left as it was.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

class FilesManagerFaultsTest : public testing::BoardTest {
 protected:
  FilesManagerFaultsTest() { open(); }

  std::vector<Surface> surfaces_ = [] {
    std::vector<Surface> s;
    s.push_back(Surface::filled(40, 20, 0xFFFF0000));
    s.push_back(Surface::filled(10, 30, 0xFF00FF00));
    return s;
  }();
  // The entries point into surfaces_, so that vector must neither grow nor go away while a
  // returned list is in use.
  std::vector<LayerContentVO> layers() {
    return {{"shape1", &surfaces_[0]}, {"shape2", &surfaces_[1]}};
  }

  // Paints shape1 and the stamp in the given colour, which then tells on disk which save a file
  // came from. shape2 stays the same in each save.
  FilesManager::PictureSaveResult save(std::uint32_t colour) {
    surfaces_[0] = Surface::filled(40, 20, colour);
    return FilesManager::savePicture("Sun01", layers(), {BlinkVO{"shape1", 1, 2, 3, 4}},
                                     Surface::filled(8, 8, colour), SaveManifestVO{});
  }
  // Gives 0 when the file is missing or unreadable, which no opaque colour passed to save() can
  // equal.
  std::uint32_t savedColour() {
    const auto image = platform::readPng(dataDir() / "Sun01" / "shape1.png");
    return image ? image->getPixel(0, 0) : 0;
  }
  /// Loads the listed layers and returns what each one received.
  std::vector<std::pair<std::string, Surface>> load(std::vector<LayerContentVO> list) {
    std::vector<std::pair<std::string, Surface>> got;
    bool all = false;
    platform::Connections connections;
    // Moving the image out leaves the sender's surface emptied, so the caller of load() owns the
    // pixels after the signal has ended.
    connections += FilesManager::onImageLoaded().add(
        [&](const std::string& name, Surface& image) { got.emplace_back(name, std::move(image)); });
    connections += FilesManager::onAllImagesLoaded().add([&] { all = true; });
    FilesManager::loadAllImages("Sun01", list);
    // One step has to be enough for the whole list, or the check on the end signal below fails.
    scheduler().step(16);
    EXPECT_TRUE(all) << "the load ends";
    return got;
  }
};

// The first save of a picture gets generation 1 and each later one adds 1, in the result as well
// as in the manifest read back. Two end signals in each of three saves make the 6 expected below.
TEST_F(FilesManagerFaultsTest, APictureSaveWritesEverythingWithAManifestOneGenerationOn) {
  int allSaved = 0;
  platform::Connections connections;
  connections += FilesManager::onAllImagesSaved().add([&] { ++allSaved; });
  for (long long generation : {1, 2, 3}) {
    const auto result = save(0xFF0000FF);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.generation, generation);
    EXPECT_EQ(result.errorCode, 0);
    const auto manifest = FilesManager::loadManifest("Sun01");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->generation, generation);
    EXPECT_TRUE(manifest->complete);
  }
  EXPECT_EQ(allSaved, 6) << "at the last layer and again after the stamp, each save";
  EXPECT_EQ(filesIn(dataDir() / "Sun01"),
            (std::vector<std::string>{"blinks.txt", "iconStamp.png", "save.json", "shape1.png",
                                      "shape2.png"}));
}

// One good blue save is the baseline, then ten yellow ones fail: five write positions with two
// errors each. Blue pixels, the same blinks bytes and a generation still at 1 after all ten show
// that a failed save neither replaces a file nor uses up a generation.
TEST_F(FilesManagerFaultsTest, AWriteFailureAnywhereInASaveLeavesTheSaveBeforeWhole) {
  FaultOff off;
  ASSERT_TRUE(save(0xFF0000FF).written);
  const auto before = platform::files::readFile(dataDir() / "Sun01" / "blinks.txt");
  // A save writes five files: two layers, the stamp, the blinks, then the manifest.
  for (unsigned nth = 1; nth <= 5; ++nth) {
    for (const int error : {ENOSPC, EIO}) {
      SCOPED_TRACE("write " + std::to_string(nth) + " fails with " + std::strerror(error));
      int allSaved = 0;
      platform::Connections connections;
      connections += FilesManager::onAllImagesSaved().add([&] { ++allSaved; });
      platform::files::failNthWrite(nth, error);
      const auto result = save(0xFFFFFF00);
      // Cleared before the checks, so the fault covers this one save and nothing after it.
      platform::files::failNthWrite(0, 0);
      EXPECT_FALSE(result.written);
      EXPECT_EQ(result.errorCode, error);
      EXPECT_EQ(FilesManager::lastSaveErrorCode(), error);
      EXPECT_EQ(allSaved, 2) << "the save still ends";
      EXPECT_EQ(savedColour(), 0xFF0000FFu) << "nothing of the failed save is in place";
      EXPECT_EQ(platform::files::readFile(dataDir() / "Sun01" / "blinks.txt"), before);
      const auto manifest = FilesManager::loadManifest("Sun01");
      ASSERT_TRUE(manifest);
      EXPECT_EQ(manifest->generation, 1);
      EXPECT_TRUE(manifest->complete);
      for (const std::string& name : filesIn(dataDir() / "Sun01")) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      }
    }
  }
}

// Listeners must hear the end of a save even when nothing could be written, so both signals still
// come. The error needs only to be non-zero here, without tying the test to one system code. The
// plain layer save has no stamp and so adds a single signal, from 2 to 3.
TEST_F(FilesManagerFaultsTest, AFolderThatCannotBeMadeEndsTheSaveWithAnError) {
  // A file where the picture's folder should be.
  platform::files::writeFileAtomic(dataDir() / "Sun01", std::string_view("in the way"));
  int allSaved = 0;
  platform::Connections connections;
  connections += FilesManager::onAllImagesSaved().add([&] { ++allSaved; });
  const auto result = save(0xFF00FF00);
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.errorCode, 0);
  EXPECT_EQ(allSaved, 2);
  FilesManager::saveAllImages("Sun01", layers());
  EXPECT_EQ(allSaved, 3) << "a plain layer save ends too";
  EXPECT_NE(FilesManager::lastSaveErrorCode(), 0);
}

TEST_F(FilesManagerFaultsTest, SavedImagesOfAnotherStageSizeAreScaledAndMisfitsMovedAside) {
  const fs::path folder = dataDir() / "Sun01";
  fs::create_directories(folder);
  // Saved at 1.5 times this size: the left half red, the right half blue.
  Surface large = Surface::filled(60, 30, 0xFF0000FF);
  platform::copyOver(Surface::filled(30, 30, 0xFFFF0000), large, 0, 0);
  ASSERT_TRUE(platform::writePng(large, folder / "shape1.png"));
  struct Damage {
    const char* name;
    std::string bytes;
  };
  // Encoded at shape2's own size, so the cut made below is the one thing wrong with that file.
  const std::string whole = [&] {
    auto b = platform::encodePng(Surface::filled(10, 30, 0xFF00FF00));
    return std::string(b.begin(), b.end());
  }();
  // Each entry is unusable for its own reason: data cut short, a valid image far too small for
  // 300x400, a claimed size far too large for 500x500, and bytes that are no PNG.
  const Damage damages[] = {
      {"shape2", whole.substr(0, whole.size() / 2)},  // truncated
      {"shape3", pngBytes(Surface::filled(1, 1, ~0u))},
      {"shape4", claimingSize(pngBytes(Surface::filled(2, 2, ~0u)), 8000, 8000)},
      {"shape5", "not a png at all"},
  };
  for (const Damage& d : damages) {
    platform::files::writeFileAtomic(folder / (std::string(d.name) + ".png"), d.bytes);
  }
  std::vector<Surface> current;
  current.push_back(Surface(40, 20));    // shape1
  current.push_back(Surface(10, 30));    // shape2
  current.push_back(Surface(300, 400));  // shape3
  current.push_back(Surface(500, 500));  // shape4
  current.push_back(Surface(20, 20));    // shape5
  std::vector<LayerContentVO> list;
  // The pointers are taken after the last push_back, because a growing vector moves its surfaces
  // and would leave earlier pointers dangling.
  for (int i = 0; i < 5; ++i) list.emplace_back("shape" + std::to_string(i + 1), &current[i]);

  ::testing::internal::CaptureStderr();
  auto got = load(list);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(got.size(), 5u);
  // Ordering by name makes got[i] and current[i] the same layer, whatever order the images arrived
  // in.
  std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.first < b.first; });
  const Surface& scaled = got[0].second;
  ASSERT_EQ(scaled.width(), 40);
  ASSERT_EQ(scaled.height(), 20);
  // The colours meet at x = 30 in the file and at x = 20 after scaling. Columns 5 and 35 lie well
  // away from that seam, so blending between neighbouring pixels cannot change them.
  EXPECT_EQ(scaled.getPixel(5, 10), 0xFFFF0000u) << "red stays on the left";
  EXPECT_EQ(scaled.getPixel(35, 10), 0xFF0000FFu) << "blue stays on the right";
  // Starts at 1 because shape1 is the image that was scaled; the other four must be replaced by
  // blank surfaces.
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(got[i].first);
    EXPECT_EQ(got[i].second.width(), current[i].width()) << "loads empty at the layer's size";
    EXPECT_EQ(platform::countSetPixels(got[i].second), 0u);
    const std::string file = got[i].first + ".png";
    EXPECT_FALSE(fs::exists(folder / file)) << "moved aside, so no save writes over it";
    EXPECT_TRUE(fs::exists(folder / (file + ".broken")));
    EXPECT_NE(logged.find(file), std::string::npos) << logged;
  }
  EXPECT_EQ(platform::files::readFile(folder / "shape2.png.broken"),
            std::vector<std::uint8_t>(damages[0].bytes.begin(), damages[0].bytes.end()))
      << "the damaged original is kept as it was";
}

TEST_F(FilesManagerFaultsTest, ShapesThatFitALayerAtSomeStageSize) {
  struct Case {
    int iw, ih, lw, lh;
    bool fits;
  };
  const Case cases[] = {
      {340, 340, 340, 340, true},  {510, 510, 340, 340, true},   {226, 226, 340, 340, true},
      {511, 509, 340, 340, true},  {1, 1, 340, 340, false},      {8000, 8000, 500, 500, false},
      {340, 200, 340, 340, false}, {1360, 1360, 340, 340, true}, {1400, 1400, 340, 340, false},
      {0, 10, 10, 10, false},      {10, 10, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilesManager::fitsLayer(c.iw, c.ih, c.lw, c.lh), c.fits)
        << c.iw << "x" << c.ih << " for " << c.lw << "x" << c.lh;
  }
}

// The name itself is an ordinary one, so the refusal has to come from where the folder leads. The
// log is captured around both calls, and either may write the expected line.
TEST_F(FilesManagerFaultsTest, APictureFolderLinkedOutOfTheDataFolderIsRefused) {
  testing::TempDir outside;
  fs::create_directory_symlink(outside.path(), dataDir() / "Sun01");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(FilesManager::getFolder("Sun01"));
  const auto result = save(0xFF0000FF);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(fs::is_empty(outside.path())) << "nothing written outside";
  EXPECT_NE(logged.find("link out of the data folder"), std::string::npos) << logged;
}

TEST_F(FilesManagerFaultsTest, BindingRemovesTemporariesOfSavesOfEndedProcesses) {
  // Yields a process id that belonged to a real process which has ended. The child leaves through
  // _exit so that it runs none of the test program's exit handlers, and waiting for it matters
  // because an unreaped child still holds its id.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  fs::create_directories(dataDir() / "Sun01");
  // The id stands between the .tmp- mark and a trailing number: for process 4321 the name is
  // shape1.png.tmp-4321-0.
  const std::string stale = "shape1.png.tmp-" + std::to_string(child) + "-0";
  platform::files::writeFileAtomic(dataDir() / "Sun01" / stale, std::string_view("half"));
  platform::files::writeFileAtomic(dataDir() / "Sun01" / "shape1.png", std::string_view("kept"));
  ::testing::internal::CaptureStderr();
  // Binding again is what triggers the clean-up. The finished shape1.png beside the temporary must
  // survive it.
  FilesManager::init(context());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(filesIn(dataDir() / "Sun01"), std::vector<std::string>{"shape1.png"});
}

TEST_F(FilesManagerFaultsTest, AMissingOrUnreadableArtFileIsReportedOnALaterTick) {
  // A directory carrying an art file's name, which exists but cannot be read as a file. Making it
  // also creates the pictures folder that broken.svg is written into.
  fs::create_directories(assetsDir() / FilesManager::PICTURES_FOLDER / "folder.svg");
  platform::files::writeFileAtomic(assetsDir() / FilesManager::PICTURES_FOLDER / "broken.svg",
                                   std::string_view("<svg"));
  for (const char* name : {"absent", "folder", "broken", "../x"}) {
    SCOPED_TRACE(name);
    int failures = 0;
    bool loaded = false;
    ::testing::internal::CaptureStderr();
    FilesManager::loadSwf(
        name, [&](const platform::ArtElement&) { loaded = true; }, [&] { ++failures; });
    EXPECT_EQ(failures, 0) << "not during the call";
    scheduler().step(16);
    // The second step would expose a failure reported twice, since the count must still be 1. It
    // also runs while the locals captured by the callbacks are alive.
    scheduler().step(16);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(loaded);
    EXPECT_NE(logged.find(name), std::string::npos) << "the line names the file: " << logged;
  }
}

}  // namespace
}  // namespace pimora
