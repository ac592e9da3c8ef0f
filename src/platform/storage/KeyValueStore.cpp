#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

// How long a statement waits for another connection's lock before giving up.
constexpr int kBusyTimeoutMs = 1000;
// Companion files SQLite keeps beside a database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
// The first bytes of every SQLite 3 database file (with their closing zero).
constexpr char kDatabaseHeader[] = "SQLite format 3";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    "id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, value TEXT NOT NULL)";
constexpr const char* kGetSql = "SELECT value FROM entries WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kRemoveSql = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kKeysSql = "SELECT key FROM entries ORDER BY id";

bool isBusyCode(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Codes that say the file itself is damaged; every other failure (a full disk, an I/O error,
// a read-only or unopenable file, a lock) says nothing against what it holds.
bool isDamageCode(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A path as an SQLite URI ("file:" and the path with URI-special bytes escaped).
std::string fileUri(const fs::path& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}

// Copies every page of `from` into `to`; false when the copy did not finish.
bool copyDatabase(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return false;
  const int rc = sqlite3_backup_step(backup, -1);
  return sqlite3_backup_finish(backup) == SQLITE_OK && rc == SQLITE_DONE;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

bool existsAt(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Whether the file at `path` is empty (SQLite makes it a database) or starts like one; when
// not, `error` says why.
bool hasDatabaseHeader(const fs::path& path, std::string& error, bool& damaged) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "it cannot be read";
    damaged = false;
    return false;
  }
  char header[sizeof kDatabaseHeader] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0 && in.eof()) return true;
  if (in.gcount() == sizeof header && std::memcmp(header, kDatabaseHeader, sizeof header) == 0) {
    return true;
  }
  error = "file is not a database";
  return false;
}

// Runs one statement that returns nothing of interest; false with the message in `error`.
bool exec(sqlite3* db, const char* sql, std::string& error, int& rc) {
  char* message = nullptr;
  rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error =
      std::string(message ? message : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
  sqlite3_free(message);
  return false;
}

// PRAGMA quick_check: true when its only row reads "ok".
bool quickCheck(sqlite3* db, std::string& error, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = describe(db, rc);
    return false;
  }
  std::string first;
  bool any = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!any) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      first = text ? reinterpret_cast<const char*>(text) : "";
      any = true;
    }
  }
  const bool ok = rc == SQLITE_DONE && any && first == "ok";
  if (rc != SQLITE_DONE) {
    error = describe(db, rc);
  } else if (!ok) {
    error = "integrity check failed: " + first;
  }
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { close(); }

KeyValueStore::OpenResult KeyValueStore::open(const fs::path& path) {
  close();
  movedAside_.clear();
  writeBackTo_.clear();
  std::string error;
  int code = SQLITE_OK;
  bool damaged = false;
  if (tryOpen(path, error, code, damaged)) return OpenResult::kOpened;

  const std::string where = "the settings store " + path.string();
  if (!damaged) {
    // The disk, not the file, is at fault: keep what the file holds and write it back later.
    const bool exists = existsAt(path);
    const bool copied = exists && copyIntoMemory(path);
    if (!copied) openInMemory();
    if (copied || !exists) writeBackTo_ = path;
    std::string what;
    if (isBusyCode(code)) {
      what = " is in use by another process (";
    } else if (!exists) {
      what = " cannot be created (";
    } else {
      what = " cannot be written now (";
    }
    log::warn(where + what + error + "); " +
              (copied ? "its values are kept in memory and written back once it can be"
                      : "settings are kept in memory for this run"));
    return OpenResult::kInMemory;
  }
  fs::path aside;
  if (!moveAside(path, aside)) {
    log::warn(where + " is unreadable (" + error + ") and could not be moved aside to " +
              aside.string() + "; settings are kept in memory for this run");
    openInMemory();
    return OpenResult::kInMemory;
  }
  movedAside_ = aside;
  std::string freshError;
  if (!tryOpen(path, freshError, code, damaged)) {
    log::warn(where + " is unreadable (" + error + "); moved it to " + aside.string() +
              ", but a fresh store could not be made (" + freshError +
              "); settings are kept in memory for this run");
    openInMemory();
    return OpenResult::kInMemory;
  }
  log::warn(where + " is unreadable (" + error + "); moved it to " + aside.string() +
            " and started a fresh store");
  return OpenResult::kRecovered;
}

void KeyValueStore::openInMemory() {
  close();
  std::string error;
  int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK || !prepare(error, rc)) {
    log::error("the in-memory settings store could not be made: " + error);
    close();
  }
}

bool KeyValueStore::copyIntoMemory(const fs::path& path) {
  close();
  sqlite3* file = nullptr;
  bool copied = false;
  // Read-only first; a folder where even the shared-memory file cannot be made needs the
  // file read as it lies on disk.
  for (const char* query : {"mode=ro", "immutable=1"}) {
    const std::string uri = fileUri(path, query);
    if (sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK &&
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK) {
      copied = copyDatabase(file, db_);
    }
    sqlite3_close(file);
    file = nullptr;
    std::string error;
    int rc = SQLITE_OK;
    if (copied && prepare(error, rc)) return true;
    close();
    copied = false;
  }
  return false;
}

bool KeyValueStore::writeBack() {
  if (writeBackTo_.empty() || db_ == nullptr) return false;
  sqlite3* file = nullptr;
  bool copied = false;
  if (sqlite3_open_v2(writeBackTo_.c_str(), &file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(file, kBusyTimeoutMs);
    copied = copyDatabase(db_, file);
  }
  sqlite3_close(file);
  if (!copied) return false;
  // The file now holds everything the memory held: use it again.
  const fs::path path = writeBackTo_;
  std::string error;
  int code = SQLITE_OK;
  bool damaged = false;
  close();
  if (tryOpen(path, error, code, damaged)) {
    writeBackTo_.clear();
    log::info("the settings store " + path.string() + " is written again");
    return true;
  }
  if (!copyIntoMemory(path)) openInMemory();
  writeBackTo_ = path;
  return false;
}

bool KeyValueStore::tryOpen(const fs::path& path, std::string& error, int& code, bool& damaged) {
  code = SQLITE_OK;
  damaged = true;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = "it is not a regular file";
    return false;
  }
  // SQLite would open a stray journal beside a file that is not a database and may reset it;
  // looking at the header first leaves both untouched.
  if (fs::exists(status) && !hasDatabaseHeader(path, error, damaged)) return false;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Nothing is changed before the file is known to be whole and ours, so a broken file is
    // moved aside as it was found: first the check (a file that is not a database fails on
    // its first read), then the table (made only when missing) and the statements (a table
    // of another shape fails them), and only then the journal settings.
    if (quickCheck(db_, error, rc) && prepare(error, rc) &&
        exec(db_, "PRAGMA journal_mode = WAL", error, rc) &&
        exec(db_, "PRAGMA synchronous = FULL", error, rc)) {
      path_ = path;
      return true;
    }
  } else {
    error = describe(db_, rc);
  }
  // A failed check of ours (rc still OK) or a damage code is the file's fault; anything else
  // is the disk's or another process's.
  damaged = rc == SQLITE_OK || isDamageCode(rc) ||
            (rc & 0xFF) == SQLITE_ERROR;  // a table of another shape
  code = rc;
  close();
  return false;
}

bool KeyValueStore::prepare(std::string& error, int& rc) {
  if (!exec(db_, kCreateTable, error, rc)) return false;
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {kGetSql, &get_}, {kSetSql, &set_}, {kRemoveSql, &remove_}, {kKeysSql, &keys_}};
  for (const auto& [sql, slot] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    if (rc != SQLITE_OK) {
      error = describe(db_, rc);
      return false;
    }
  }
  return true;
}

bool KeyValueStore::moveAside(const fs::path& path, fs::path& to) {
  to = asideName(path);
  std::error_code ec;
  fs::rename(path, to, ec);
  if (ec) return false;
  for (const char* suffix : kCompanions) {
    const fs::path companion = withSuffix(path, suffix);
    if (existsAt(companion)) {
      fs::rename(companion, withSuffix(to, suffix), ec);
      // A companion left behind would be replayed into the fresh file: drop it instead.
      if (ec) fs::remove_all(companion, ec);
    }
  }
  return true;
}

fs::path KeyValueStore::asideName(const fs::path& path) {
  return files::asideName(path, kCompanions);
}

void KeyValueStore::finalizeStatements() {
  for (sqlite3_stmt** slot : {&get_, &set_, &remove_, &keys_}) {
    sqlite3_finalize(*slot);
    *slot = nullptr;
  }
}

void KeyValueStore::close() {
  finalizeStatements();
  if (db_ != nullptr) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  path_.clear();
}

bool KeyValueStore::bindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()),
                           SQLITE_STATIC) == SQLITE_OK;
}

std::optional<nlohmann::json> KeyValueStore::get(std::string_view key) {
  if (get_ == nullptr || !bindKey(get_, key)) return std::nullopt;
  std::optional<nlohmann::json> result;
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    const std::string_view stored(text ? text : "",
                                  static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    nlohmann::json value = nlohmann::json::parse(stored, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
      log::warn("the settings store holds a value that is not JSON under \"" + std::string(key) +
                "\"; it reads as absent");
    } else {
      result = std::move(value);
    }
  } else if (rc != SQLITE_DONE) {
    log::warn("reading \"" + std::string(key) +
              "\" from the settings store failed: " + describe(db_, rc));
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return result;
}

bool KeyValueStore::set(std::string_view key, const nlohmann::json& value) {
  if (set_ == nullptr || !bindKey(set_, key)) return false;
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  int rc = sqlite3_bind_text(set_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  if (rc == SQLITE_OK) rc = sqlite3_step(set_);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) {
    log::warn("writing \"" + std::string(key) +
              "\" to the settings store failed: " + describe(db_, rc));
  }
  sqlite3_reset(set_);
  sqlite3_clear_bindings(set_);
  if (ok && !writeBackTo_.empty()) writeBack();
  return ok;
}

bool KeyValueStore::has(std::string_view key) { return get(key).has_value(); }

bool KeyValueStore::remove(std::string_view key) {
  if (remove_ == nullptr || !bindKey(remove_, key)) return false;
  const int rc = sqlite3_step(remove_);
  const bool removed = rc == SQLITE_DONE && sqlite3_changes(db_) > 0;
  if (rc != SQLITE_DONE) {
    log::warn("removing \"" + std::string(key) +
              "\" from the settings store failed: " + describe(db_, rc));
  }
  sqlite3_reset(remove_);
  sqlite3_clear_bindings(remove_);
  return removed;
}

std::vector<std::string> KeyValueStore::keys() {
  std::vector<std::string> result;
  if (keys_ == nullptr) return result;
  sqlite3_reset(keys_);
  int rc;
  while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0));
    result.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(keys_, 0)));
  }
  if (rc != SQLITE_DONE) log::warn("listing the settings store failed: " + describe(db_, rc));
  sqlite3_reset(keys_);
  return result;
}

}  // namespace pimora::platform
