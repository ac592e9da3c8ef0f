/*
 * Finds the pictures folder by trying an environment variable, then a line of a configuration
 * file, then a default below the home directory. The search reaches the environment and the files
 * only through two callables, so it can run on made-up input; the overload without arguments
 * supplies the real ones. A value that cannot be used is passed over, and the next source decides.
 */
#include "platform/services/PicturesDirectory.h"

#include <cstdlib>
#include <sstream>

#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Normalising keeps a final slash, so "/home/a/" and "/home/a" would compare as different folders
// without this. The size check in the loop keeps the root "/" from becoming empty.
std::filesystem::path withoutTrailingSlash(const std::filesystem::path& path) {
  std::string s = path.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

/// The value of XDG_PICTURES_DIR in a user-dirs.dirs text, "$HOME" expanded; empty when
/// absent or not absolute.
std::filesystem::path fromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream lines(text);
  std::string line;
  std::filesystem::path found;
  while (std::getline(lines, line)) {
    line = trim(line);
    static const std::string kKey = "XDG_PICTURES_DIR=";
    if (line.rfind(kKey, 0) != 0) continue;
    std::string value = trim(line.substr(kKey.size()));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // With home "/home/a", "$HOME/Photos" loses its first five characters and becomes
      // "/home/a/Photos".
      value = home + value.substr(5);
    }
    const std::filesystem::path path = std::filesystem::path(value).lexically_normal();
    // A pictures folder equal to home means "not set" for xdg-user-dirs.
    if (path.is_absolute() && withoutTrailingSlash(path) != withoutTrailingSlash(home)) {
      // The loop goes on, so a later usable line replaces this one, while a later unusable line
      // leaves it standing.
      found = path;
    }
  }
  return found;
}

}  // namespace

std::filesystem::path picturesDirectory(const EnvLookup& env, const TextReader& read) {
  if (auto xdg = env("XDG_PICTURES_DIR"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg).lexically_normal();
  }
  const std::string home = env("HOME").value_or("");
  std::filesystem::path config;
  if (auto c = env("XDG_CONFIG_HOME"); c && std::filesystem::path(*c).is_absolute()) {
    config = *c;
  } else if (!home.empty()) {
    config = std::filesystem::path(home) / ".config";
  }
  if (!config.empty()) {
    if (auto text = read(config / "user-dirs.dirs")) {
      auto path = fromUserDirs(*text, home);
      if (!path.empty()) return path;
    }
  }
  if (home.empty() || !std::filesystem::path(home).is_absolute()) return {};
  return std::filesystem::path(home) / "Pictures";
}

std::filesystem::path picturesDirectory() {
  return picturesDirectory(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // An empty variable is reported as unset, so an empty HOME ends up the same as a missing
        // one.
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
      },
      [](const std::filesystem::path& path) { return files::readTextFile(path); });
}

}  // namespace pimora::platform
