#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pimora::platform {

/// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;
/// Reads a whole text file; nullopt when missing.
using TextReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

/// The user's pictures folder: $XDG_PICTURES_DIR when absolute, else the XDG_PICTURES_DIR
/// line of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config; "$HOME" expanded), else
/// ~/Pictures. Empty when none can be told (no HOME). Nothing is created.
std::filesystem::path picturesDirectory(const EnvLookup& env, const TextReader& read);
/// The same from the process's environment and files.
std::filesystem::path picturesDirectory();

}  // namespace pimora::platform
