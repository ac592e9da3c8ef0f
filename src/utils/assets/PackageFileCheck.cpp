#include "utils/assets/PackageFileCheck.h"

#include <system_error>

namespace pimora {

namespace fs = std::filesystem;

namespace {

// Whether something is at `path` that is not a regular file (a link to one counts as one).
bool standsInForAFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return fs::exists(status) && !fs::is_regular_file(status);
}

}  // namespace

std::optional<std::string> PackageFileCheck::firstNonFile(const fs::path& assets) {
  // The strings and the catalogue have readers of their own that say which of them is wrong.
  if (standsInForAFile(assets / "config.json")) return std::string("config.json");
  const std::pair<const char*, const char*> folders[] = {
      {"art/ui", ".svg"}, {"art/pictures", ".svg"}, {"sounds", nullptr}};
  for (const auto& [folder, extension] : folders) {
    std::error_code ec;
    fs::directory_iterator it(assets / folder, ec);
    if (ec) continue;
    for (const fs::directory_entry& entry : it) {
      const fs::path& path = entry.path();
      if (extension ? path.extension() != extension : path.extension().empty()) continue;
      if (standsInForAFile(path)) return std::string(folder) + "/" + path.filename().string();
    }
  }
  return std::nullopt;
}

}  // namespace pimora
