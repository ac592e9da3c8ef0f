/*
 * Opens the LocalStorageManager singleton on temporary folders and compares its answers with what
 * a separate KeyValueStore connection reads from the same file. The cases follow the store from
 * its first open through later runs, a corrupt file, a place where no file can be made, a link
 * leading elsewhere, and use before any open. The singleton keeps its state between opens, so a
 * test that plays a new run, or repeats its steps, calls resetForTests first. The last test lets
 * the Pimora object open the store itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Pimora.h"
#include "app/support/AppTestSupport.h"
#include "platform/storage/KeyValueStore.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::KeyValueStore;
using testing::AppTest;
using testing::TempDir;

// Handed to open() as the current time in milliseconds. It is well below 2^53, so the double
// stored for it holds the exact value.
constexpr std::int64_t kFirstRun = 1766400000123;

// The ten defaulted keys and their defaults, in the order they are written.
const std::vector<std::pair<std::string, json>> kDefaults = {
    {"music", true},
    {"sounds", true},
    {"vibrations", true},
    {"autofill_threshold", true},
    {"autoswitch_pallete_color", true},
    {"layersSwitchChecked", false},
    {"paitingMode", 1},
    {"showRateNo", 0},
    {"openColoringBooksNo", 0},
    {"time_first_run_time", static_cast<double>(kFirstRun)},
};

// Order matters here: the result is compared as a whole with the keys read from the file, so a
// default written out of turn fails the test.
std::vector<std::string> defaultKeys() {
  std::vector<std::string> keys;
  for (const auto& [key, value] : kDefaults) keys.push_back(key);
  return keys;
}

// The expected place of the store inside a data folder, worked out apart from the manager so that
// storePath() can be checked against it.
fs::path storeFile(const fs::path& dir) { return dir / "pl.kestrune.pimora.storage"; }

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using LocalStorageManagerTest = AppTest;

TEST_F(LocalStorageManagerTest, TheFirstOpenWritesTheTenDefaultsInOrder) {
  TempDir dir;
  EXPECT_EQ(LocalStorageManager::getInstance().open(dir.path(), kFirstRun),
            KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(LocalStorageManager::getInstance().storePath(), storeFile(dir.path()));

  KeyValueStore file;  // a second connection, as the next run would see it
  ASSERT_EQ(file.open(storeFile(dir.path())), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(file.keys(), defaultKeys());
  for (const auto& [key, value] : kDefaults) {
    EXPECT_EQ(LocalStorageManager::getInstance().getData(key), value) << key;
    EXPECT_EQ(file.get(key), value) << key;
  }
  // A JSON integer and a float of equal value compare equal, so the loop above would not notice
  // the time being stored as an integer. This pins the type.
  EXPECT_TRUE(LocalStorageManager::getInstance().getData("time_first_run_time").is_number_float());
  for (const char* absent :
       {"hide_finished", "turn_off_the_backlight", "isTutorialCompleted", "Content449Aniol21"}) {
    // Keys outside the default list read as null, not as false or zero, so callers can tell "never
    // set" from "set to off".
    EXPECT_TRUE(LocalStorageManager::getInstance().getData(absent).is_null()) << absent;
  }
}

TEST_F(LocalStorageManagerTest, OnlyAbsentKeysGetTheirDefaults) {
  TempDir dir;
  {
    // The inner scope closes this connection before the manager opens the same file.
    KeyValueStore earlier;  // a store left by an earlier run
    ASSERT_EQ(earlier.open(storeFile(dir.path())), KeyValueStore::OpenResult::kOpened);
    earlier.set("music", false);
    earlier.set("paitingMode", 0);
    earlier.set("showRateNo", 7);
    earlier.set("time_first_run_time", 1000.0);
    earlier.set("hide_finished", true);
    earlier.set("sounds", nullptr);  // a value that reads as absent
  }
  // The time passed here differs from the stored 1000.0, so the check below shows that open() does
  // not overwrite an existing first run time.
  LocalStorageManager::getInstance().open(dir.path(), kFirstRun);

  LocalStorageManager& store = LocalStorageManager::getInstance();
  EXPECT_EQ(store.getData("music"), json(false)) << "a switched-off setting stays off";
  EXPECT_EQ(store.getData("paitingMode"), json(0));
  EXPECT_EQ(store.getData("showRateNo"), json(7));
  EXPECT_EQ(store.getData("time_first_run_time"), json(1000.0));
  EXPECT_EQ(store.getData("hide_finished"), json(true));
  EXPECT_EQ(store.getData("sounds"), json(true)) << "an absent value gets its default again";
  EXPECT_EQ(store.getData("vibrations"), json(true));
  EXPECT_EQ(store.getData("openColoringBooksNo"), json(0));
}

TEST_F(LocalStorageManagerTest, ASecondRunKeepsTheFirstRunTime) {
  TempDir dir;
  LocalStorageManager::getInstance().open(dir.path(), kFirstRun);
  LocalStorageManager::getInstance().setData("openColoringBooksNo", 3);
  // Forgets the open store, so the next open has to read everything back from the file as a new
  // process would.
  LocalStorageManager::resetForTests();

  // One day later: 24 * 60 * 60 * 1000 = 86400000 ms. The stored time must stay that of the first
  // open.
  LocalStorageManager::getInstance().open(dir.path(), kFirstRun + 86400000);
  EXPECT_EQ(LocalStorageManager::getInstance().getData("time_first_run_time"),
            json(static_cast<double>(kFirstRun)));
  EXPECT_EQ(LocalStorageManager::getInstance().getData("openColoringBooksNo"), json(3));
}

TEST_F(LocalStorageManagerTest, EachKindOfValueRoundTripsAndIsOnDiskAtOnce) {
  TempDir dir;
  LocalStorageManager& store = LocalStorageManager::getInstance();
  store.open(dir.path(), kFirstRun);
  // Opened before the writes and kept open throughout, so each read through it shows that setData
  // has already reached the file, with no flush or close needed.
  KeyValueStore other;
  ASSERT_EQ(other.open(storeFile(dir.path())), KeyValueStore::OpenResult::kOpened);

  const json record = {{"tags", {"last_open"}},
                       {"lastOpenTime", 1766400999000.0},
                       {"colors", {{{"progress", 97.25}, {"filled", true}}}}};
  // Mixes keys that have defaults with keys that have none, and covers flags, whole numbers, a
  // fraction and a nested record.
  const std::pair<const char*, json> cases[] = {
      {"isTutorialCompleted", true},
      {"layersSwitchChecked", true},
      {"paitingMode", 0},
      {"showRateNo", 12},
      {"time_first_run_time", 1766400000999.5},
      {"Content449Aniol21", record},
  };
  for (const auto& [key, value] : cases) {
    store.setData(key, value);
    EXPECT_EQ(store.getData(key), value) << key;
    EXPECT_EQ(other.get(key), value) << key << " is not on disk yet";
  }
  store.setData("paitingMode", 1);
  EXPECT_EQ(other.get("paitingMode"), json(1)) << "a replaced value is on disk too";
}

TEST_F(LocalStorageManagerTest, ACorruptStoreIsMovedAsideAndTheDefaultsStartAgain) {
  TempDir dir;
  // The opening bytes are not the header of an SQLite database, so the store cannot be opened as
  // one and has to be recovered.
  const std::string garbage = "\x13\x37 definitely not SQLite " + std::string(3000, '\xEE');
  std::ofstream(storeFile(dir.path()), std::ios::binary) << garbage;

  ::testing::internal::CaptureStderr();
  const auto result = LocalStorageManager::getInstance().open(dir.path(), kFirstRun);
  const std::string logged = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(result, KeyValueStore::OpenResult::kRecovered);
  fs::path aside = storeFile(dir.path());
  // Appends to the file name itself; the / operator would have added a folder level instead.
  aside += ".broken";
  // Compared inside EXPECT_TRUE, so a failure prints the message and not thousands of raw bytes.
  EXPECT_TRUE(slurp(aside) == garbage) << "the broken file is kept as it was";
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  for (const auto& [key, value] : kDefaults) {
    EXPECT_EQ(LocalStorageManager::getInstance().getData(key), value) << key;
  }
  // A second connection confirms that the replacement is a real file holding the defaults in
  // order, not just values kept in memory.
  KeyValueStore fresh;
  ASSERT_EQ(fresh.open(storeFile(dir.path())), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(fresh.keys(), defaultKeys());
}

TEST_F(LocalStorageManagerTest, AStoreThatCannotBeAFileStillAnswersFromMemory) {
  TempDir dir;
  // A plain file stands where the data folder should be, so nothing can be created beneath it and
  // open() falls back to memory.
  std::ofstream(dir.path() / "not-a-folder") << "x";
  ::testing::internal::CaptureStderr();
  const auto result = LocalStorageManager::getInstance().open(dir.path() / "not-a-folder", 5);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, KeyValueStore::OpenResult::kInMemory);
  // An empty path is how the manager shows that no file stands behind it; reads and writes still
  // work for the session.
  EXPECT_TRUE(LocalStorageManager::getInstance().storePath().empty());
  EXPECT_EQ(LocalStorageManager::getInstance().getData("music"), json(true));
  LocalStorageManager::getInstance().setData("music", false);
  EXPECT_EQ(LocalStorageManager::getInstance().getData("music"), json(false));
}

TEST_F(LocalStorageManagerTest, AStoreLinkedOutOfTheDataFolderIsNotFollowed) {
  // The first pass uses a link whose target does not exist, where following it would create a file
  // outside. The second links to a real store, where following it would change that store.
  for (const bool targetExists : {false, true}) {
    SCOPED_TRACE(targetExists ? "a link to a store elsewhere" : "a link to a place elsewhere");
    TempDir dir;
    TempDir outside;
    const fs::path target = outside.path() / "elsewhere.storage";
    if (targetExists) {
      KeyValueStore other;
      ASSERT_EQ(other.open(target), KeyValueStore::OpenResult::kOpened);
      ASSERT_TRUE(other.set("music", false));
    }
    fs::create_symlink(target, storeFile(dir.path()));
    ::testing::internal::CaptureStderr();
    const auto result = LocalStorageManager::getInstance().open(dir.path(), kFirstRun);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, KeyValueStore::OpenResult::kInMemory);
    EXPECT_NE(logged.find("link out of the data folder"), std::string::npos) << logged;
    LocalStorageManager::getInstance().setData("showRateNo", 7);
    EXPECT_EQ(fs::exists(target), targetExists) << "nothing is made or written out there";
    if (targetExists) {
      KeyValueStore other;
      ASSERT_EQ(other.open(target), KeyValueStore::OpenResult::kOpened);
      // showRateNo is one of the defaulted keys, so its absence shows that neither the defaults
      // nor the 7 set above reached the linked store.
      EXPECT_FALSE(other.get("showRateNo"));
    }
    // Drops the singleton's state while this pass's folders still exist, so the second pass opens
    // afresh.
    LocalStorageManager::resetForTests();
  }
}

// getData must answer before open() has run: defaulted keys give their defaults, other keys give
// null, and no path is reported.
TEST_F(LocalStorageManagerTest, BeforeOpeningTheDefaultsAreHeldInMemory) {
  LocalStorageManager& store = LocalStorageManager::getInstance();
  EXPECT_TRUE(store.storePath().empty());
  EXPECT_EQ(store.getData("music"), json(true));
  EXPECT_EQ(store.getData("paitingMode"), json(1));
  EXPECT_TRUE(store.getData("hide_finished").is_null());
}

TEST_F(LocalStorageManagerTest, StartUpOpensTheStoreInTheStorageDirectory) {
  makeContext(720, 1280, PIMORA_TEST_ASSETS);
  // Has to come before Pimora joins the stage, because the store is opened then and the clock's
  // value is written as the first run time.
  scheduler().setWallClockOrigin(kFirstRun);
  stage().addChild(std::make_shared<Pimora>());

  const fs::path file = storeFile(context().paths().data);
  EXPECT_EQ(LocalStorageManager::getInstance().storePath(), file);
  KeyValueStore onDisk;
  ASSERT_EQ(onDisk.open(file), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(onDisk.get("time_first_run_time"), json(static_cast<double>(kFirstRun)));
}

}  // namespace
}  // namespace pimora
