/*
 * Keeps settings in a key-value store behind one shared instance. The constructor starts with an
 * in-memory store, and open() then moves to a file in the data folder, or to memory again when
 * that file's path leads out of the folder. Each of these openings is followed by _writeDefaults,
 * which fills in only the keys that read as null.
 */
#include "utils/managers/LocalStorageManager.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "utils/managers/AppManager.h"

namespace pimora {
namespace {

std::unique_ptr<LocalStorageManager>& instanceSlot() {
  static std::unique_ptr<LocalStorageManager> instance;
  return instance;
}

}  // namespace

LocalStorageManager& LocalStorageManager::getInstance() {
  auto& slot = instanceSlot();
  // The constructor is private, so std::make_unique could not call it.
  if (!slot) slot.reset(new LocalStorageManager());
  return *slot;
}

// References obtained from getInstance earlier dangle after this; the next getInstance call builds
// a new instance.
void LocalStorageManager::resetForTests() { instanceSlot().reset(); }

LocalStorageManager::LocalStorageManager() {
  _store.openInMemory();
  _writeDefaults(0);
}

platform::KeyValueStore::OpenResult LocalStorageManager::open(const std::filesystem::path& dataDir,
                                                              std::int64_t nowMs) {
  platform::files::ensureDirectory(dataDir);
  const std::filesystem::path file = dataDir / STORE_NAME;
  if (platform::files::leadsOutOf(dataDir, file)) {
    platform::log::warn("the settings store " + file.string() +
                        " is a link out of the data folder; it is not followed and settings "
                        "are kept in memory for this run");
    _store.openInMemory();
    _writeDefaults(nowMs);
    return platform::KeyValueStore::OpenResult::kInMemory;
  }
  const auto result = _store.open(file);
  _writeDefaults(nowMs);
  return result;
}

nlohmann::json LocalStorageManager::getData(std::string_view key) {
  std::optional<nlohmann::json> value = _store.get(key);
  // A missing key and a stored null look the same to the caller, and _writeDefaults treats both as
  // absent.
  return value ? std::move(*value) : nlohmann::json();
}

void LocalStorageManager::setData(std::string_view key, const nlohmann::json& value) {
  _store.set(key, value);
}

void LocalStorageManager::_writeDefaults(std::int64_t nowMs) {
  const std::pair<std::string_view, nlohmann::json> defaults[] = {
      {"music", true},
      {"sounds", true},
      {"vibrations", true},
      {AppManager::AUTOFILL_THRESHOLD, true},
      {AppManager::AUTOSWITCH_PALLETE_COLOR, true},
      {AppManager::LAYERS_SWITCH_CHECKED, false},
      {AppManager::PAINTING_MODE, 1},
      {AppManager::FINISHED_COLORING_BOOKS, 0},
      {AppManager::OPEN_COLORING_BOOKS_NO, 0},
      {AppManager::TIME_FIRST_RUN_TIME, static_cast<double>(nowMs)},
  };
  for (const auto& [key, value] : defaults) {
    // Existing values are kept, so a store that already holds a first-run time of 1000 still holds
    // 1000 after being opened with nowMs 5000.
    if (getData(key).is_null()) setData(key, value);
  }
}

}  // namespace pimora
