#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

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

// Failures that say nothing against the file itself.
bool isPassingCode(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_FULL || primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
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
bool hasDatabaseHeader(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "it cannot be read";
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
  std::string error;
  int code = SQLITE_OK;
  if (tryOpen(path, error, code)) return OpenResult::kOpened;

  const std::string where = "the settings store " + path.string();
  if (isBusyCode(code) || isPassingCode(code)) {
    log::warn(where +
              (isBusyCode(code) ? " is in use by another process (" : " cannot be used now (") +
              error + "); it is left as it is and settings are kept in memory for this run");
    openInMemory();
    return OpenResult::kInMemory;
  }
  if (!existsAt(path)) {
    log::warn(where + " cannot be created (" + error +
              "); settings are kept in memory for this run");
    openInMemory();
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
  if (!tryOpen(path, freshError, code)) {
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

bool KeyValueStore::tryOpen(const fs::path& path, std::string& error, int& code) {
  code = SQLITE_OK;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = "it is not a regular file";
    return false;
  }
  // SQLite would open a stray journal beside a file that is not a database and may reset it;
  // looking at the header first leaves both untouched.
  if (fs::exists(status) && !hasDatabaseHeader(path, error)) return false;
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
  for (int n = 1;; ++n) {
    fs::path candidate =
        withSuffix(path, n == 1 ? ".broken" : (".broken-" + std::to_string(n)).c_str());
    bool free = !existsAt(candidate);
    for (const char* suffix : kCompanions) free = free && !existsAt(withSuffix(candidate, suffix));
    if (free) return candidate;
  }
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
