#include "utils/import/UserPictureDeleter.h"

#include "utils/import/UserCatalogue.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {

bool UserPictureDeleter::remove(const std::filesystem::path& dataDir, const ContentVO& record) {
  if (!ContentManager::isUserContent(record)) return false;
  const std::string name = record.name;
  const std::string className = record.className;
  if (!UserCatalogue(dataDir).remove(name)) return false;
  // The saved work's folder, checked to be a single safe name inside the storage directory.
  if (const auto folder = FilesManager::getFolder(name)) {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
  }
  LocalStorageManager::getInstance().setData(className, nullptr);
  ContentManager::reloadUserContent();
  return true;
}

}  // namespace pimora
