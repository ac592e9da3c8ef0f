#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pimora::platform {

/// A persistent map from text keys to JSON values in one SQLite file. Every write is its
/// own transaction, committed to disk before it returns. Keys keep the order in which they
/// were first written. Single-threaded: one owner uses it from one thread.
class KeyValueStore {
 public:
  /// How the last open went.
  enum class OpenResult {
    /// The file was opened (or created) and checked.
    kOpened,
    /// The file was broken or unreadable: it was moved aside and a fresh file started.
    kRecovered,
    /// The file could not be written (a full disk, an I/O error, a read-only folder, a lock):
    /// the store lives in memory, holding what the file held when it could be read, and each
    /// write tries to bring the file up to date again.
    kInMemory,
  };

  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// Opens the database at `path`, creating it when missing, and checks it. Only a damaged
  /// file (garbage, truncated, corrupt pages, a failed check, a directory, another program's
  /// table) is moved aside with its -wal and -shm companions, one warning is logged, and a
  /// fresh file is started. Any other failure (I/O errors, a full disk, a read-only file or
  /// folder, a lock) leaves the file alone: its values are read (read-only) into memory, one
  /// warning is logged, and later writes try to write them back. Never throws; closes any
  /// earlier file.
  OpenResult open(const std::filesystem::path& path);
  /// Starts an empty store held in memory only.
  void openInMemory();
  /// Closes the database (a closed store reads empty and drops writes).
  void close();
  bool isOpen() const { return db_ != nullptr; }
  /// The file in use; empty when closed or in memory.
  const std::filesystem::path& path() const { return path_; }
  /// Whether the store runs in memory waiting to be written back to its file.
  bool waitingToWriteBack() const { return !writeBackTo_.empty(); }
  /// Where the last open moved a broken file; empty when it moved nothing.
  const std::filesystem::path& movedAsideTo() const { return movedAside_; }

  /// The value under `key`, nullopt when the key is absent (or its stored text is not JSON).
  std::optional<nlohmann::json> get(std::string_view key);
  /// Stores `value` under `key`, replacing any earlier value, and commits at once. Strings
  /// that are not UTF-8 are stored with replacement characters. False when the write failed.
  bool set(std::string_view key, const nlohmann::json& value);
  /// Whether `key` holds a value.
  bool has(std::string_view key);
  /// Deletes `key`; true when it was present.
  bool remove(std::string_view key);
  /// Every key, in the order they were first written.
  std::vector<std::string> keys();

  /// The name a broken file at `path` is moved to: `path` plus ".broken", then ".broken-2",
  /// ".broken-3", ... until the name and its -wal and -shm companions are all free.
  static std::filesystem::path asideName(const std::filesystem::path& path);

 private:
  /// Opens and checks `path`; on failure returns false with the reason in `error` and
  /// SQLite's result code in `code` (SQLITE_OK when the file failed a check of ours).
  /// `damaged` tells whether the failure is the file's own (else the disk's or a lock's).
  bool tryOpen(const std::filesystem::path& path, std::string& error, int& code, bool& damaged);
  /// Replaces the open database with an in-memory copy of the file read read-only; false
  /// (and closed) when the file cannot be read.
  bool copyIntoMemory(const std::filesystem::path& path);
  /// Copies the in-memory store into writeBackTo_ and switches to the file; false when the
  /// file still cannot be written.
  bool writeBack();
  /// Creates the table when missing and prepares the statements; `rc` gets SQLite's code.
  bool prepare(std::string& error, int& rc);
  /// Moves `path` and its companions to asideName(path); false when the main file stayed.
  bool moveAside(const std::filesystem::path& path, std::filesystem::path& to);
  void finalizeStatements();
  /// Binds `key` as the first parameter of `stmt`, after resetting it.
  bool bindKey(sqlite3_stmt* stmt, std::string_view key);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* keys_ = nullptr;
  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  /// The file the in-memory store belongs to, written back on the next write; empty when none.
  std::filesystem::path writeBackTo_;
};

}  // namespace pimora::platform
