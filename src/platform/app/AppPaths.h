#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/Context.h"

namespace pimora::platform {

/// The private storage directory by default: $XDG_DATA_HOME/pimora when that is an absolute
/// path, else $HOME/.local/share/pimora; empty when neither variable helps.
std::filesystem::path defaultDataDir();

/// The app package by default: `compiledIn` when it is a directory, else `assets` in the
/// parent of the executable's directory (`executable` is the program's path).
std::filesystem::path defaultAssetsDir(const std::filesystem::path& compiledIn,
                                       const std::filesystem::path& executable);

/// The running program's path (from /proc/self/exe, else `argv0`).
std::filesystem::path executablePath(const char* argv0);

/// Settles the paths: the given or default package directory, which must exist, and the
/// given or default storage directory, created when missing. nullopt with a message in
/// `error` when either fails.
std::optional<Paths> resolvePaths(const std::optional<std::filesystem::path>& assets,
                                  const std::optional<std::filesystem::path>& dataDir,
                                  const std::filesystem::path& defaultAssets, std::string& error);

}  // namespace pimora::platform
