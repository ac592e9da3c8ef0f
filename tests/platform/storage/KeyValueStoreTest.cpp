/*
 * Checks KeyValueStore against real SQLite files: value kinds, key order, durability, and what
 * open() does with a path it cannot use. The outcomes fall into three groups: a usable file opens,
 * a damaged or foreign one is moved aside and replaced, and one that is merely locked, unreadable
 * or unreachable is left alone while the store runs in memory. RawConnection looks at or changes
 * the same file from outside the store, which shows what is really on disk. Tests that provoke a
 * fault capture stderr around the call, and most of them expect exactly one log line.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// A plain SQLite connection of its own, as another program (or a later run) would open.
class RawConnection {
 public:
  // Creates the file if it is absent, which the tests use to make databases of their own. EXPECT
  // is used because the ASSERT macros cannot be used in a constructor.
  explicit RawConnection(const fs::path& path) {
    EXPECT_EQ(
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
  }
  // sqlite3_close refuses to close while a statement is unfinalized, so valueText() must finalize
  // its own. Closing also releases the locks this connection holds.
  ~RawConnection() { sqlite3_close(db_); }
  // The stored text under key, or "<absent>".
  std::string valueText(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &stmt, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db_);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Not valid JSON, so it cannot be mistaken for a value written by the store.
    std::string text = "<absent>";
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // Copied into the string now, because the pointer from SQLite is no longer valid after
      // sqlite3_finalize.
      text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return text;
  }
  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// A final newline adds no empty entry, but a blank line in between counts: "a\n\nb\n" gives 3
// entries. If the last line has no newline, end is npos and substr cuts the oversized length down
// to the rest of the text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    result.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

// Uses += and not /, since the suffix belongs to the file name: "store" and "-wal" give
// "store-wal", not a file within "store".
fs::path plus(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// Nested arrays and objects with mixed number kinds: 42.5 beside the integer 100, and a whole
// number held as a float.
const json kRecord = {
    {"tags", {"last_open", "finished"}},
    {"lastOpenTime", 1766400000123.0},
    {"colors", {{{"progress", 42.5}, {"filled", false}}, {{"progress", 100}, {"filled", true}}}},
};

TEST(KeyValueStore, EachValueKindSurvivesAReopenWithItsKind) {
  struct Case {
    const char* key;
    json value;
  };
  // "bigInteger" and "wholeReal" are the same number in two kinds, too large for 32 bits. One must
  // come back as an integer and the other as a float.
  const Case cases[] = {
      {"flagOn", true},
      {"flagOff", false},
      {"integer", 1},
      {"negative", -7},
      {"bigInteger", std::int64_t{1766400000123}},
      {"real", 99.5},
      {"wholeReal", 1766400000123.0},
      {"record", kRecord},
      {"text", "żółw \"quoted\""},
  };
  TempDir dir;
  const fs::path file = dir.path() / "store";
  {
    // The inner scope destroys this store before the next one opens the file, so the values below
    // come from disk.
    KeyValueStore store;
    ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
    for (const Case& c : cases) EXPECT_TRUE(store.set(c.key, c.value)) << c.key;
  }
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  for (const Case& c : cases) {
    const auto value = store.get(c.key);
    ASSERT_TRUE(value.has_value()) << c.key;
    EXPECT_EQ(*value, c.value) << c.key;
    // The JSON library treats 1 and 1.0 as equal, so the comparison above would miss an integer
    // that came back as a float.
    EXPECT_EQ(value->is_number_float(), c.value.is_number_float()) << c.key << " changed kind";
    EXPECT_EQ(value->is_number_integer(), c.value.is_number_integer()) << c.key;
  }
}

TEST(KeyValueStore, KeysKeepTheOrderOfTheirFirstWrite) {
  TempDir dir;
  KeyValueStore store;
  ASSERT_EQ(store.open(dir.path() / "store"), KeyValueStore::OpenResult::kOpened);
  EXPECT_FALSE(store.get("music").has_value());
  EXPECT_FALSE(store.has("music"));
  for (const char* key : {"music", "sounds", "paitingMode"}) store.set(key, 1);
  store.set("music", false);  // replacing keeps the place
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"music", "sounds", "paitingMode"}));
  EXPECT_EQ(store.get("music"), json(false));

  EXPECT_TRUE(store.remove("sounds"));
  EXPECT_FALSE(store.remove("sounds"));
  EXPECT_FALSE(store.has("sounds"));
  // Removing a key gives up its place: "sounds" was second and now goes behind "paitingMode",
  // whereas the overwritten "music" stayed first.
  store.set("sounds", true);
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"music", "paitingMode", "sounds"}));
  store.set("", 3);  // the empty key is a key like any other
  EXPECT_EQ(store.get(""), json(3));
}

TEST(KeyValueStore, EveryWriteIsOnDiskBeforeItReturns) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  // A second connection sees only committed data, so a value still pending in the store's own
  // connection would not show up here.
  RawConnection other(file);
  store.set("showRateNo", 1);
  EXPECT_EQ(other.valueText("showRateNo"), "1");
  store.set("showRateNo", 2);
  EXPECT_EQ(other.valueText("showRateNo"), "2");
  store.set("Content449Aniol21", kRecord);
  // Parsed before comparing, so that spacing and the order of members in the stored text do not
  // matter.
  EXPECT_EQ(json::parse(other.valueText("Content449Aniol21")), kRecord);
}

TEST(KeyValueStore, AWriteSurvivesTheProcessDyingRightAfterIt) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  // The child opens the store itself, since an SQLite connection must not be carried across a
  // fork. It reports through its exit code, because a failed assertion in the child would not
  // reach the parent's results.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KeyValueStore store;
    const bool ok = store.open(file) == KeyValueStore::OpenResult::kOpened &&
                    store.set("openColoringBooksNo", 5) && store.set("music", false);
    ::_exit(ok ? 0 : 1);  // no destructors: the store is never closed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit; WIFEXITED rules out a child killed by
  // a signal.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  EXPECT_EQ(store.get("openColoringBooksNo"), json(5));
  EXPECT_EQ(store.get("music"), json(false));
}

// Writes a real store with enough data to span many pages, then closes it.
void writeRealStore(const fs::path& file) {
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  // 200 values of at least 400 characters make more than 80,000 bytes, enough for the size check
  // and for the damage at byte 12288 in the cases below. The store closes on return, so callers
  // alter a file that nobody holds open.
  for (int i = 0; i < 200; ++i) {
    store.set("Content" + std::to_string(i), json{{"tags", {std::string(400, 'x')}}, {"i", i}});
  }
}

TEST(KeyValueStore, ABrokenFileIsMovedAsideWholeAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         // The explicit length keeps the bytes after the embedded NUL, where a plain literal would
         // stop.
         spit(file, std::string("this is not a database\0\x01\x02 at all", 33) +
                        std::string(5000, '\x7f'));
         spit(plus(file, "-wal"), "stray journal");
       }},
      {"a truncated database",
       [](const fs::path& file) {
         writeRealStore(file);
         ASSERT_GT(fs::file_size(file), 8192u);
         // The start of the file stays valid while later pages are gone, so looking at the header
         // alone would not reveal the damage.
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"a database with a damaged page",
       [](const fs::path& file) {
         writeRealStore(file);
         std::string bytes = slurp(file);
         // Overwrites bytes 12288 to 12487 and leaves the header and the file size as they were.
         std::fill(bytes.begin() + 4096 * 3, bytes.begin() + 4096 * 3 + 200, '\xA5');
         spit(file, bytes);
       }},
      {"a database of another program",
       [](const fs::path& file) { RawConnection(file).exec("CREATE TABLE entries (a, b)"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "pl.kestrune.pimora.storage";
    c.make(file);
    // Read before open(), which moves the file. slurp() returns an empty string for a missing
    // journal, so hadWal records whether there was one to keep.
    const std::string before = slurp(file);
    const bool hadWal = fs::exists(plus(file, "-wal"));
    const std::string walBefore = slurp(plus(file, "-wal"));

    ::testing::internal::CaptureStderr();
    KeyValueStore store;
    const auto result = store.open(file);
    const std::vector<std::string> logged = lines(::testing::internal::GetCapturedStderr());

    ASSERT_EQ(result, KeyValueStore::OpenResult::kRecovered);
    const fs::path aside = plus(file, ".broken");
    EXPECT_EQ(store.movedAsideTo(), aside);
    // Compared inside EXPECT_TRUE, so a mismatch does not print whole binary files as EXPECT_EQ
    // would.
    EXPECT_TRUE(slurp(aside) == before) << "the broken file is kept as it was";
    if (hadWal) {
      EXPECT_TRUE(slurp(plus(aside, "-wal")) == walBefore) << "its journal is kept beside it";
    }
    // Must be an ASSERT: logged[0] is read next and would be out of range if nothing had been
    // logged.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(aside.string()), std::string::npos) << logged[0];

    EXPECT_TRUE(store.keys().empty());
    EXPECT_TRUE(store.set("music", true));
    store.close();
    // The same object can be opened again after close(). kOpened instead of kRecovered shows that
    // the replacement passes the store's own checks.
    ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
    EXPECT_EQ(store.get("music"), json(true)) << "the fresh store is a real file";
  }
}

TEST(KeyValueStore, ADirectoryInThePlaceOfTheFileIsMovedAside) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  fs::create_directories(file / "inner");
  spit(file / "inner" / "keep.txt", "kept");

  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kRecovered);
  EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()).size(), 1u);
  // The folder is moved with its whole tree, and a regular file takes its place.
  EXPECT_EQ(slurp(dir.path() / "store.broken" / "inner" / "keep.txt"), "kept");
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(store.set("music", true));
}

TEST(KeyValueStore, AFileWithoutReadPermissionIsLeftAloneAndTheStoreRunsInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempDir dir;
  const fs::path file = dir.path() / "store";
  writeRealStore(file);
  // TempDir can still clean up, because deleting a file needs rights on its folder and not on the
  // file.
  fs::permissions(file, fs::perms::none);

  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kInMemory);
  EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()).size(), 1u);
  EXPECT_FALSE(fs::exists(plus(file, ".broken"))) << "permissions are no damage";
  EXPECT_TRUE(store.set("music", true));
}

TEST(KeyValueStore, EachRecoveryKeepsTheEarlierBrokenFiles) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  ::testing::internal::CaptureStderr();
  for (const char* garbage : {"first garbage", "second garbage", "third garbage"}) {
    // Overwrites the fresh store left by the previous round, whose KeyValueStore was closed at the
    // end of the loop body. The three rounds yield ".broken", ".broken-2" and ".broken-3", with
    // the oldest keeping the plain name.
    spit(file, std::string(garbage) + std::string(600, '#'));
    KeyValueStore store;
    EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kRecovered);
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(slurp(plus(file, ".broken")).substr(0, 13), "first garbage");
  EXPECT_EQ(slurp(plus(file, ".broken-2")).substr(0, 14), "second garbage");
  EXPECT_EQ(slurp(plus(file, ".broken-3")).substr(0, 13), "third garbage");
}

TEST(KeyValueStore, AFileHeldByAnotherProcessIsLeftAloneAndTheStoreRunsInMemory) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  // Another program's connection to a rollback-journal database, holding it locked.
  RawConnection holder(file);
  // Has the key and value columns that valueText() reads, unlike the foreign table in the recovery
  // test, so here the lock is the obstacle and not the layout.
  ASSERT_EQ(holder.exec("CREATE TABLE entries (id INTEGER PRIMARY KEY, key TEXT NOT NULL "
                        "UNIQUE, value TEXT NOT NULL)"),
            SQLITE_OK);
  // The transaction is never ended, so the lock lasts until holder is destroyed at the end of the
  // test, after the store.
  ASSERT_EQ(holder.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE"), SQLITE_OK);
  const std::string before = slurp(file);

  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  EXPECT_EQ(store.open(file), KeyValueStore::OpenResult::kInMemory);
  const std::vector<std::string> logged = lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("in use"), std::string::npos) << logged[0];
  EXPECT_FALSE(fs::exists(plus(file, ".broken")));
  EXPECT_EQ(slurp(file), before);
  // An in-memory store reports no path, which lets a caller tell it from one backed by the file.
  EXPECT_TRUE(store.path().empty());
  EXPECT_TRUE(store.set("music", true));
  EXPECT_EQ(store.get("music"), json(true));
}

TEST(KeyValueStore, AMissingFolderGivesAStoreInMemory) {
  TempDir dir;
  ::testing::internal::CaptureStderr();
  KeyValueStore store;
  // Two folder levels are missing. The store still accepts values and returns them, but for this
  // run only.
  EXPECT_EQ(store.open(dir.path() / "no" / "such" / "store"), KeyValueStore::OpenResult::kInMemory);
  EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()).size(), 1u);
  EXPECT_TRUE(store.set("paitingMode", 0));
  EXPECT_EQ(store.get("paitingMode"), json(0));
}

TEST(KeyValueStore, ValuesThatAreNotJsonReadAsAbsentAndBadTextIsRepaired) {
  TempDir dir;
  const fs::path file = dir.path() / "store";
  KeyValueStore store;
  ASSERT_EQ(store.open(file), KeyValueStore::OpenResult::kOpened);
  store.set("music", true);
  // The temporary connection closes at the end of this statement and holds no lock when the store
  // reads. That get() notices the change shows that it reads the database and not a cached copy.
  RawConnection(file).exec("UPDATE entries SET value = '{not json' WHERE key = 'music'");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.get("music").has_value());
  EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()).size(), 1u);

  EXPECT_TRUE(store.set("name", std::string("bad \xC3 byte")));
  // 0xC3 opens a two-byte UTF-8 sequence, but a space follows, so the byte is replaced by U+FFFD,
  // written EF BF BD in UTF-8.
  EXPECT_EQ(store.get("name"), json("bad \xEF\xBF\xBD byte"));
}

TEST(KeyValueStore, AClosedStoreReadsEmptyAndDropsWrites) {
  KeyValueStore store;
  EXPECT_FALSE(store.isOpen());
  // Unlike a store running in memory, one that was never opened reports the write as failed.
  EXPECT_FALSE(store.set("music", true));
  EXPECT_FALSE(store.get("music").has_value());
  EXPECT_TRUE(store.keys().empty());
  EXPECT_FALSE(store.remove("music"));
}

}  // namespace
}  // namespace pimora::platform
