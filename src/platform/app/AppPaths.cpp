/*
 * Works out where the app package and the private storage live, and checks both before the app
 * uses them. Candidates for the package come from the executable's location and the install
 * prefix, and the first real directory wins. resolvePaths() then lets explicit choices override
 * these defaults and turns a failure into a message for the user.
 */
#include "platform/app/AppPaths.h"

#include <cstdlib>
#include <system_error>

namespace pimora::platform {

namespace fs = std::filesystem;

fs::path defaultDataDir() {
  // A relative or empty XDG_DATA_HOME is ignored and HOME is tried instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "pimora";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "pimora";
  }
  return {};
}

std::vector<fs::path> packageDirCandidates(const fs::path& executable, const fs::path& binToPackage,
                                           const fs::path& installed) {
  std::vector<fs::path> candidates;
  const fs::path dir = executable.parent_path();
  if (!executable.empty()) {
    candidates.push_back(dir / "assets");
    // Normalising is purely textual: /opt/app/bin with ../share/pimora gives
    // /opt/app/share/pimora, without touching the disk.
    if (!binToPackage.empty()) candidates.push_back((dir / binToPackage).lexically_normal());
  }
  if (!installed.empty()) candidates.push_back(installed);
  return candidates;
}

fs::path defaultAssetsDir(const std::vector<fs::path>& candidates) {
  std::error_code ec;
  for (const fs::path& candidate : candidates) {
    // With the error_code overload an unreadable candidate counts as no directory instead of
    // throwing.
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return candidates.empty() ? fs::path() : candidates.back();
}

fs::path executablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  // A null argv0 becomes an empty string, because a path must not be built from a null pointer.
  return fs::absolute(argv0 ? argv0 : "", ec);
}

std::optional<Paths> resolvePaths(const std::optional<fs::path>& assets,
                                  const std::optional<fs::path>& dataDir,
                                  const fs::path& defaultAssets, std::string& error) {
  Paths paths;
  std::error_code ec;
  paths.assets = assets ? *assets : defaultAssets;
  if (!fs::is_directory(paths.assets, ec)) {
    error = "the app package directory " + paths.assets.string() +
            " does not exist (pass --assets DIR)";
    return std::nullopt;
  }
  paths.data = dataDir ? *dataDir : defaultDataDir();
  if (paths.data.empty()) {
    error = "no storage directory: set HOME or XDG_DATA_HOME, or pass --data-dir DIR";
    return std::nullopt;
  }
  fs::create_directories(paths.data, ec);
  // An existing directory is no error for create_directories, so ec and the type are what decide,
  // not its return value.
  if (ec || !fs::is_directory(paths.data, ec)) {
    error = "cannot create the storage directory " + paths.data.string() +
            (ec ? ": " + ec.message() : std::string());
    return std::nullopt;
  }
  return paths;
}

}  // namespace pimora::platform
