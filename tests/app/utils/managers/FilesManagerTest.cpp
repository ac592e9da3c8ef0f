/*
 * Checks the ordinary path of saving and loading pictures, blinks and art files, along with
 * refused names and damaged input. Saves report during the call, whereas image and art loads
 * report on a later scheduler step, so the tests look at the log both before and after stepping. A
 * recorder turns the signals into one ordered list of strings, which lets a test compare order,
 * sizes and the running count of finished images at once. Signals reach the listeners present when
 * they are raised, so a recorder made after a save shows just the load that follows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/support/BoardTestSupport.h"
#include "platform/raster/Png.h"
#include "platform/storage/Files.h"
#include "utils/managers/FilesManager.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
using platform::Surface;

/// Records the files manager's reports in order.
struct Reports {
  std::vector<std::string> log;
  platform::Connections connections;
  // The handlers capture this, so a recorder has to stay at the address where it was built for as
  // long as it is connected.
  explicit Reports(bool withFiles = true) {
    connections += FilesManager::onImageSaved().add([this] { log.push_back("saved"); });
    // The count is read at the moment of the signal, which tells the raise at the last layer from
    // the one after the stamp: with three layers they are logged as allSaved@3 and allSaved@4.
    connections += FilesManager::onAllImagesSaved().add(
        [this] { log.push_back("allSaved@" + std::to_string(FilesManager::doneCount())); });
    // Reads just the size and leaves the image in place, so that another listener can still take
    // it.
    connections +=
        FilesManager::onImageLoaded().add([this](const std::string& name, Surface& image) {
          log.push_back("loaded " + name + " " + std::to_string(image.width()) + "x" +
                        std::to_string(image.height()));
        });
    connections += FilesManager::onAllImagesLoaded().add([this] { log.push_back("allLoaded"); });
    (void)withFiles;
  }
};

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory order is unspecified, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class FilesManagerTest : public testing::BoardTest {
 protected:
  FilesManagerTest() { open(); }

  /// Three layers' surfaces, each a different colour.
  std::vector<Surface> surfaces_ = [] {
    std::vector<Surface> s;
    s.push_back(Surface::filled(30, 20, 0xFFFF0000));
    s.push_back(Surface::filled(10, 40, 0x8000FF00));
    s.push_back(Surface(5, 5));
    return s;
  }();
  std::vector<LayerContentVO> layers() {
    return {{"shape1", &surfaces_[0]}, {"shape2", &surfaces_[1]}, {"shape3", &surfaces_[2]}};
  }
};

// Three layers give three saved entries and the first allSaved at a count of 3. The blinks add
// nothing to the log although their file is written, and the stamp then brings the count to 4 and
// raises allSaved again.
TEST_F(FilesManagerTest, ABoardSaveWritesEveryFileAndReportsAllSavedAtTheLastLayerAndTheStamp) {
  Reports reports;
  FilesManager::saveAllImages("449Aniol21", layers());
  FilesManager::saveBlinks("449Aniol21", {BlinkVO{"shape1", 1, 2, 3, 4}});
  FilesManager::saveImage("449Aniol21", FilesManager::ICON_STAMP, Surface::filled(8, 8, ~0u));
  const std::vector<std::string> expected = {"saved",      "saved", "saved",
                                             "allSaved@3", "saved", "allSaved@4"};
  EXPECT_EQ(reports.log, expected);
  EXPECT_EQ(filesIn(dataDir() / "449Aniol21"),
            (std::vector<std::string>{"blinks.txt", "iconStamp.png", "shape1.png", "shape2.png",
                                      "shape3.png"}));
  EXPECT_EQ(FilesManager::getFolder("449Aniol21"), dataDir() / "449Aniol21");
  EXPECT_TRUE(FilesManager::fileExists("449Aniol21", "shape2"));
  EXPECT_TRUE(FilesManager::fileExists("449Aniol21", "blinks", ".txt"));
  EXPECT_FALSE(FilesManager::fileExists("449Aniol21", "shape4"));
  // Written as 8-bit RGBA PNG that reads back exactly.
  const auto back = platform::readPng(dataDir() / "449Aniol21" / "shape1.png");
  ASSERT_TRUE(back);
  // (29, 19) is the last pixel of the 30x20 image, so a row or column lost in writing would show
  // here.
  EXPECT_EQ(back->getPixel(29, 19), 0xFFFF0000u);
}

// An empty list finishes without a signal of its own. The stamp then makes the count 1 and ends
// the save.
TEST_F(FilesManagerTest, WithNoLayersTheStampAloneRaisesAllSaved) {
  Reports reports;
  FilesManager::saveAllImages("p", {});
  FilesManager::saveImage("p", FilesManager::ICON_STAMP, Surface::filled(8, 8, ~0u));
  EXPECT_EQ(reports.log, (std::vector<std::string>{"saved", "allSaved@1"}));
}

// Two saved entries, for shape1 and shape3, stand against a count of 3: a failure moves the count
// on without being reported as saved. Otherwise the end signal would not come and whoever waits
// for it would hang.
TEST_F(FilesManagerTest, AFailedWriteCountsAsDoneWithAnErrorAndLeavesNoTemporaryFile) {
  // shape2.png is a directory: the rename over it fails.
  fs::create_directories(dataDir() / "p" / "shape2.png");
  Reports reports;
  FilesManager::saveAllImages("p", layers());
  EXPECT_EQ(reports.log, (std::vector<std::string>{"saved", "saved", "allSaved@3"}))
      << "the failed write ends the save all the same";
  // Renaming a file onto a directory gives this code, so the layer saved after the failure has not
  // wiped the error.
  EXPECT_EQ(FilesManager::lastSaveErrorCode(), EISDIR);
  EXPECT_FALSE(FilesManager::lastSaveError().empty());
  FilesManager::saveImage("p", FilesManager::ICON_STAMP, Surface::filled(8, 8, ~0u));
  EXPECT_EQ(reports.log.back(), "allSaved@4");
  for (const std::string& name : filesIn(dataDir() / "p")) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST_F(FilesManagerTest, AWriteThatFailsKeepsTheLastGoodFileWhole) {
  FilesManager::saveImage("p", "shape1", surfaces_[0]);
  FilesManager::saveBlinks("p", {BlinkVO{"shape1", 1, 2, 3, 4}});
  // Taken before the two writes that must fail, to compare byte for byte afterwards.
  const auto before = platform::files::readFile(dataDir() / "p" / "shape1.png");
  // An image that cannot be encoded, and blinks too long for the length field.
  FilesManager::saveImage("p", "shape1", Surface());
  // The names alone come to 2000 times 40, or 80,000 bytes, while a two-byte length can state at
  // most 65,535.
  std::vector<BlinkVO> tooMany(2000, BlinkVO{std::string(40, 'x'), 1, 2, 3, 4});
  FilesManager::saveBlinks("p", tooMany);
  EXPECT_EQ(platform::files::readFile(dataDir() / "p" / "shape1.png"), before);
  const auto blinks = FilesManager::loadBlinks("p");
  ASSERT_TRUE(blinks);
  EXPECT_EQ(*blinks, (std::vector<BlinkVO>{BlinkVO{"shape1", 1, 2, 3, 4}}));
}

// Checks the raw layout first and the round trip second, since a reader and a writer that shared
// the same mistake would still agree with each other. The 500 entries must stay within 65,535
// bytes of JSON, about 131 bytes each.
TEST_F(FilesManagerTest, FiveHundredBlinksRoundTripBehindABigEndianLength) {
  std::vector<BlinkVO> blinks;
  for (int i = 0; i < 500; ++i) {
    // The layer names run from shape1 to shape12 and start again, so entry 1 is shape2. Negating i
    // puts negative numbers through the file as well.
    BlinkVO b{"shape" + std::to_string(i % 12 + 1), i, -i, std::nullopt, std::nullopt};
    // Every third blink, beginning with entry 0, keeps its local coordinates unset. Those must be
    // left out of the JSON and come back unset, not as 0.
    if (i % 3 != 0) {
      b.localX = i * 2;
      b.localY = 1000 - i;
    }
    blinks.push_back(b);
  }
  FilesManager::saveBlinks("pic", blinks);
  const auto bytes = platform::files::readFile(dataDir() / "pic" / "blinks.txt");
  ASSERT_TRUE(bytes);
  ASSERT_GT(bytes->size(), 2u);
  // High byte first: 0x01 followed by 0x2C would mean 300. The length counts the JSON alone, hence
  // the 2 taken off the file size.
  const std::size_t length = (std::size_t{(*bytes)[0]} << 8) | (*bytes)[1];
  EXPECT_EQ(length, bytes->size() - 2);
  const auto json = nlohmann::json::parse(bytes->begin() + 2, bytes->end());
  ASSERT_TRUE(json.is_array());
  EXPECT_EQ(json.size(), 500u);
  EXPECT_EQ(json[1]["layerName"], "shape2");
  EXPECT_FALSE(json[0].contains("localX"));
  const auto back = FilesManager::loadBlinks("pic");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, blinks);
}

// shape2 comes out ahead of shape1, so entries are not sorted by name, and absent local
// coordinates read as unset.
TEST_F(FilesManagerTest, AGoodBlinksFileInAnyKeyOrderIsRead) {
  fs::create_directories(dataDir() / "p");
  fs::copy_file(testing::fixture("blinks/good.txt"), dataDir() / "p" / "blinks.txt");
  const auto blinks = FilesManager::loadBlinks("p");
  ASSERT_TRUE(blinks);
  ASSERT_EQ(blinks->size(), 2u);
  EXPECT_EQ((*blinks)[0], (BlinkVO{"shape2", 10, 20, std::nullopt, std::nullopt}));
  EXPECT_EQ((*blinks)[1], (BlinkVO{"shape1", -3, 4, 5, 6}));
}

// Inherits the opened board and runs once for each file name given below, which is looked up among
// the blinks fixtures.
class DamagedBlinksTest : public FilesManagerTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedBlinksTest, ReadsAsNoBlinks) {
  fs::create_directories(dataDir() / "p");
  fs::copy_file(testing::fixture(std::string("blinks/") + GetParam()),
                dataDir() / "p" / "blinks.txt");
  // Damage has to give no value at all, which a caller can tell apart from a valid list with no
  // entries.
  EXPECT_FALSE(FilesManager::loadBlinks("p"));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBlinksTest,
                         ::testing::Values("empty.txt", "one_byte.txt", "length_past_end.txt",
                                           "invalid_json.txt", "not_an_array.txt",
                                           "entry_not_object.txt", "x_is_text.txt",
                                           "name_is_number.txt", "local_is_text.txt",
                                           "bad_utf8.txt"));

// Even with nothing to read, the end signal waits for the tick, so a caller may subscribe or
// finish its own work after asking. Neither loading call may create the folder.
TEST_F(FilesManagerTest, AFirstOpenedPictureHasNoFolderSoTheLoadEndsOnTheNextTick) {
  Reports reports;
  FilesManager::loadAllImages("never-saved", layers());
  EXPECT_TRUE(reports.log.empty());
  scheduler().step(16);
  EXPECT_EQ(reports.log, (std::vector<std::string>{"allLoaded"}));
  EXPECT_FALSE(FilesManager::loadBlinks("never-saved"));
  EXPECT_FALSE(fs::exists(dataDir() / "never-saved"));
}

TEST_F(FilesManagerTest, SavedImagesLoadBackLaterInListOrder) {
  FilesManager::saveAllImages("p", layers());
  Reports reports;
  std::vector<Surface> loaded;
  // Added after the recorder's own listener, which has to read the size before this one moves the
  // pixels away.
  reports.connections += FilesManager::onImageLoaded().add(
      [&](const std::string&, Surface& image) { loaded.push_back(std::move(image)); });
  FilesManager::loadAllImages("p", layers());
  EXPECT_TRUE(reports.log.empty());
  // The expected number is known as soon as the call returns, before any image has been delivered.
  EXPECT_EQ(FilesManager::expectedCount(), 3u);
  scheduler().step(16);
  EXPECT_EQ(reports.log, (std::vector<std::string>{"loaded shape1 30x20", "loaded shape2 10x40",
                                                   "loaded shape3 5x5", "allLoaded"}));
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].getPixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(loaded[1].getPixel(3, 3), 0x8000FF00u);
}

TEST_F(FilesManagerTest, ADamagedFolderStillLoadsWithEmptyImagesAndNoBlinks) {
  fs::copy(testing::fixture("savedwork/damaged"), dataDir() / "p");
  // Each layer has a different size, so the logged sizes show that every blank image was made for
  // its own layer.
  Surface a(40, 30), b(7, 9), c(11, 13);
  Reports reports;
  FilesManager::loadAllImages("p", {{"shape1", &a}, {"shape2", &b}, {"shape3", &c}});
  ::testing::internal::CaptureStderr();
  scheduler().step(16);
  ::testing::internal::GetCapturedStderr();
  // Truncated, not a PNG, missing: each counts as loaded with an empty image of its layer's size.
  EXPECT_EQ(reports.log, (std::vector<std::string>{"loaded shape1 40x30", "loaded shape2 7x9",
                                                   "loaded shape3 11x13", "allLoaded"}));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(FilesManager::loadBlinks("p"));  // its length field runs past the end
  ::testing::internal::GetCapturedStderr();
}

// Both kinds of read are pending in the same step. If the thumbnail counted, the load of two
// layers would reach its total one image early, and doneCount() would not be 2.
TEST_F(FilesManagerTest, AThumbnailReadWithACallbackNeitherSignalsNorCounts) {
  FilesManager::saveAllImages("p", layers());
  FilesManager::saveImage("p", FilesManager::ICON_STAMP, Surface::filled(8, 6, 0xFF123456));
  Reports reports;
  FilesManager::loadAllImages("p", {{"shape1", &surfaces_[0]}, {"shape2", &surfaces_[1]}});
  int calls = 0;
  FilesManager::loadImage("p", FilesManager::ICON_STAMP, ".png", [&](Surface& image) {
    ++calls;
    EXPECT_EQ(image.width(), 8);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF123456u);
  });
  // A missing file with a callback: nothing at all.
  FilesManager::loadImage("p", "nothing", ".png", [&](Surface&) { ++calls; });
  scheduler().step(16);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FilesManager::doneCount(), 2u);
  EXPECT_EQ(reports.log,
            (std::vector<std::string>{"loaded shape1 30x20", "loaded shape2 10x40", "allLoaded"}));
}

// The names would reach a parent, the data folder itself or a nested path. A backslash is refused
// too, even where the system treats it as an ordinary character.
TEST_F(FilesManagerTest, NamesThatWouldLeaveTheStorageDirectoryAreRefused) {
  Reports reports;
  for (const char* folder : {"..", "../outside", "a/b", "", ".", "x\\y"}) {
    EXPECT_FALSE(FilesManager::getFolder(folder)) << folder;
    FilesManager::saveImage(folder, "shape1", surfaces_[0]);
    FilesManager::saveBlinks(folder, {BlinkVO{"shape1", 1, 2, 3, 4}});
    EXPECT_FALSE(FilesManager::loadBlinks(folder));
    EXPECT_FALSE(FilesManager::fileExists(folder, "shape1"));
  }
  for (const char* file : {"../shape1", "a/b", ""}) {
    FilesManager::saveImage("p", file, surfaces_[0]);
    EXPECT_FALSE(FilesManager::fileExists("p", file));
  }
  // Refused writes end as failures: nothing reported saved, the error kept.
  EXPECT_EQ(std::count(reports.log.begin(), reports.log.end(), "saved"), 0);
  EXPECT_EQ(FilesManager::lastSaveErrorCode(), EINVAL);
  // These are the places where ../outside and a/b would have landed.
  EXPECT_FALSE(fs::exists(dataDir().parent_path() / "outside"));
  EXPECT_FALSE(fs::exists(dataDir() / "a"));
  bool loaded = false;
  // This path leads back into the pictures folder, and squares loads by its plain name in the next
  // test, so it is the form of the name that is refused and not an absent file.
  FilesManager::loadSwf("../pictures/squares", [&](const platform::ArtElement&) { loaded = true; });
  scheduler().step(16);
  EXPECT_FALSE(loaded);
}

// A load without a callback reports through the signal, one with a callback through that alone, so
// squares and sun each appear once. The absent and the malformed file add no entry and do not hold
// up the other two.
TEST_F(FilesManagerTest, ArtFilesLoadFromThePackageOnALaterTick) {
  std::vector<std::string> roots;
  platform::Connections connections;
  connections += FilesManager::onSwfLoaded().add(
      [&](const platform::ArtElement& root) { roots.push_back("signal " + root.name()); });
  FilesManager::loadSwf("squares");
  FilesManager::loadSwf("sun", [&](const platform::ArtElement& root) {
    roots.push_back("callback " + root.name() + " " +
                    std::to_string(root.firstGroupChild().numChildren()));
  });
  FilesManager::loadSwf("missing");
  // A broken art file does nothing either.
  std::ofstream(assetsDir() / "art" / "pictures" / "broken.svg") << "<svg><g>";
  // The stream above was a temporary and closed at the end of its statement, so the text is on
  // disk before this load is asked for.
  FilesManager::loadSwf("broken");
  EXPECT_TRUE(roots.empty());
  ::testing::internal::CaptureStderr();
  scheduler().step(16);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(roots, (std::vector<std::string>{"signal root", "callback root 5"}));
}

// Subscribing must work and be counted even though saving and loading blinks raise neither signal.
// The count of exactly 1 also requires that the opened board has no listener of its own here.
TEST_F(FilesManagerTest, BlinkSignalsExistForSubscribersAndAreNeverRaised) {
  int calls = 0;
  platform::Connections connections;
  connections += FilesManager::onBlinksLoaded().add([&](const std::vector<BlinkVO>&) { ++calls; });
  connections += FilesManager::onBlinksSaved().add([&] { ++calls; });
  FilesManager::saveBlinks("p", {BlinkVO{"shape1", 1, 2, 3, 4}});
  FilesManager::loadBlinks("p");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(FilesManager::onBlinksSaved().numListeners(), 1u);
  connections.clear();
  EXPECT_EQ(FilesManager::onBlinksSaved().numListeners(), 0u);
}

}  // namespace
}  // namespace pimora
