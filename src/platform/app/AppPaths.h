#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Context.h"

namespace pimora::platform {

/// The private storage directory by default: $XDG_DATA_HOME/pimora when that is an absolute
/// path, else $HOME/.local/share/pimora; empty when neither variable helps.
std::filesystem::path defaultDataDir();

/// The places the program looks for its package, in order: `assets` beside the executable
/// (a build tree links the source package there), `binToPackage` taken from the
/// executable's directory (an installed tree under whatever prefix it was put), then
/// `installed` (the package of the configured install prefix). `executable` is the
/// program's path; empty arguments add no place.
std::vector<std::filesystem::path> packageDirCandidates(const std::filesystem::path& executable,
                                                        const std::filesystem::path& binToPackage,
                                                        const std::filesystem::path& installed);

/// The app package by default: the first candidate that is a directory; when none is, the
/// last one (the place an install would put it), so that an error can name it.
std::filesystem::path defaultAssetsDir(const std::vector<std::filesystem::path>& candidates);

/// The running program's path (from /proc/self/exe, else `argv0`).
std::filesystem::path executablePath(const char* argv0);

/// Settles the paths: the given or default package directory, which must exist, and the
/// given or default storage directory, created when missing. nullopt with a message in
/// `error` when either fails.
std::optional<Paths> resolvePaths(const std::optional<std::filesystem::path>& assets,
                                  const std::optional<std::filesystem::path>& dataDir,
                                  const std::filesystem::path& defaultAssets, std::string& error);

}  // namespace pimora::platform
