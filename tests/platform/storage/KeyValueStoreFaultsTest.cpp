/*
 * Checks how KeyValueStore behaves when the disk is full or read-only, using a small tmpfs mounted
 * for each test. Both tests follow the same path: store settings while the disk works, break the
 * disk, open the store again and expect it to run in memory with the stored values, then restore
 * the disk and see what reached the file. Mounting needs privileges, so a test must ask
 * unavailable() first and skip if it returns a reason. Log output is captured around the faulty
 * steps because the number of lines is part of what is checked.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

/// A small tmpfs of its own, so that a test can fill it or make it read-only for everyone
/// (the superuser included). Tests skip when the system does not let them mount one.
class SmallDisk {
 public:
  SmallDisk() {
    dir_ = dir.path() / "disk";
    fs::create_directories(dir_);
    // The 512k limit keeps fill() short while leaving room for the settings written before it.
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k") != 0) {
      reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
  }
  // This body runs before the members are destroyed, so the tmpfs is gone by the time TempDir
  // deletes the folder. MNT_DETACH lets the unmount succeed even if something on the disk is still
  // open.
  ~SmallDisk() {
    if (reason_.empty()) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  const std::string& unavailable() const { return reason_; }
  const fs::path& path() const { return dir_; }

  /// Fills the disk to the last byte with one file.
  void fill() {
    std::ofstream out(dir_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Ends when a block no longer fits, which can leave less than 4096 bytes free; the second file
    // takes up that rest.
    while (out.write(block.data(), block.size())) {
    }
    out.close();
    std::ofstream last(dir_ / "filler-tail", std::ios::binary);
    while (last.put('f')) {
      // Without a flush per byte the stream would buffer, and put() would go on succeeding after
      // the disk is full.
      last.flush();
      if (!last) break;
    }
  }
  void makeRoom() {
    fs::remove(dir_ / "filler");
    fs::remove(dir_ / "filler-tail");
  }
  // Remounts in place, so the files stay. The kernel refuses to go read-only while a file is open
  // for writing, so stores on the disk must be closed first. On failure errno is left for the
  // caller to print.
  bool setReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, "size=512k") == 0;
  }

  TempDir dir;

 private:
  fs::path dir_;
  // Empty means the disk is mounted; the destructor relies on this to decide whether to unmount.
  std::string reason_;
};

// Blank lines are not counted: "a\n\nb\n" gives 2.
std::size_t lineCount(const std::string& text) {
  std::size_t n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += !line.empty();
  return n;
}

// Matches anywhere in the name, so numbered copies such as ".broken-2" are found too. Subfolders
// are not searched.
bool anyBroken(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".broken") != std::string::npos) return true;
  }
  return false;
}

// A store holding a few settings and a record, closed.
void writeSettings(const fs::path& file) {
  // Closed by its destructor on return. A failed ASSERT leaves only this helper, and the calling
  // test runs on.
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  ASSERT_TRUE(store.set("music", false));
  ASSERT_TRUE(store.set("isTutorialCompleted", true));
  ASSERT_TRUE(store.set("ContentSun01", json{{"tag", {"last_open"}}}));
}

TEST(KeyValueStoreFaults, AFullDiskKeepsTheStoredValuesAndWritesThemBackWhenThereIsRoom) {
  SmallDisk disk;
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  const fs::path file = disk.path() / "pl.kestrune.pimora.storage";
  writeSettings(file);
  // Must come after writeSettings, which needs the space to store the values that the test expects
  // to find again.
  disk.fill();

  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kInMemory);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(logged), 1u) << logged;
  EXPECT_NE(logged.find("cannot be written now"), std::string::npos) << logged;
  EXPECT_FALSE(anyBroken(disk.path())) << "a full disk is no damage";
  EXPECT_EQ(store.get("music"), json(false)) << "the stored values, not the defaults";
  EXPECT_EQ(store.get("isTutorialCompleted"), json(true));
  EXPECT_TRUE(store.waitingToWriteBack());

  ::testing::internal::CaptureStderr();
  // A true result here means the value was accepted, not that it is on disk; waitingToWriteBack()
  // tells the two apart.
  EXPECT_TRUE(store.set("showRateNo", 2)) << "kept in memory while the disk is full";
  EXPECT_TRUE(store.waitingToWriteBack());
  disk.makeRoom();
  // Freeing space does not notify the store. It is this next write that finds the room and also
  // saves "showRateNo", set while the disk was full.
  EXPECT_TRUE(store.set("sounds", false));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.waitingToWriteBack()) << "written back once there was room";
  EXPECT_EQ(store.path(), file);
  store.close();

  KeyValueStore again;
  // A second store reads the file afresh, so these values can only come from disk: two from before
  // the fault, one from during it and one from after.
  ASSERT_EQ(again.open(file), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(again.get("music"), json(false));
  EXPECT_EQ(again.get("showRateNo"), json(2));
  EXPECT_EQ(again.get("sounds"), json(false));
  EXPECT_EQ(again.get("ContentSun01"), (json{{"tag", {"last_open"}}}));
}

TEST(KeyValueStoreFaults, AReadOnlyFolderKeepsTheStoredValuesInsteadOfTheDefaults) {
  SmallDisk disk;
  if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
  const fs::path file = disk.path() / "pl.kestrune.pimora.storage";
  writeSettings(file);
  ASSERT_TRUE(disk.setReadOnly(true)) << std::strerror(errno);

  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kInMemory);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(logged), 1u) << logged;
  EXPECT_EQ(store.get("music"), json(false));
  EXPECT_EQ(store.get("ContentSun01"), (json{{"tag", {"last_open"}}}));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(store.set("music", true)) << "the run goes on in memory";
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.get("music"), json(true));
  // The in-memory value true is given up here. With nothing written back, the file still holds
  // false, as the reopened store shows below.
  store.close();

  ASSERT_TRUE(disk.setReadOnly(false));
  EXPECT_FALSE(anyBroken(disk.path()));
  KeyValueStore again;
  ASSERT_EQ(again.open(file), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(again.get("music"), json(false)) << "the file itself was never touched";
}

}  // namespace
}  // namespace pimora::platform
