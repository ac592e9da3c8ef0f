#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/storage/KeyValueStore.h"

namespace pimora {

/// The app's persistent key-value store of settings, counters and picture records. One
/// shared instance; every write reaches the disk before setData returns.
class LocalStorageManager {
 public:
  /// The store's name, which is also its file name in the private storage directory.
  static constexpr const char* STORE_NAME = "pl.kestrune.pimora.storage";

  /// The single instance, created on first use. Until open is called it holds an
  /// in-memory store with the defaults written (first-run time 0).
  static LocalStorageManager& getInstance();
  /// Drops the instance and closes its store (for test fixtures).
  static void resetForTests();

  LocalStorageManager(const LocalStorageManager&) = delete;
  LocalStorageManager& operator=(const LocalStorageManager&) = delete;

  /// Opens the store file STORE_NAME in `dataDir` (created when missing) and writes the
  /// default of each defaulted key that is absent, `nowMs` (Unix milliseconds) being the
  /// first-run time. A broken file is moved aside and a fresh store started; a file that
  /// cannot be written keeps its values in memory (see KeyValueStore::open); a store that is a
  /// link out of `dataDir` is not followed and the store lives in memory for this run.
  platform::KeyValueStore::OpenResult open(const std::filesystem::path& dataDir,
                                           std::int64_t nowMs);

  /// The value stored under `key`; null when the key was never written.
  nlohmann::json getData(std::string_view key);
  /// Stores `value` under `key`, replacing any earlier one, flushed to disk at once.
  void setData(std::string_view key, const nlohmann::json& value);

  /// The store file in use; empty while the store is in memory.
  const std::filesystem::path& storePath() const { return _store.path(); }

 private:
  LocalStorageManager();
  /// Writes each defaulted key's default when reading it gives null, in the fixed order.
  void _writeDefaults(std::int64_t nowMs);

  platform::KeyValueStore _store;
};

}  // namespace pimora
