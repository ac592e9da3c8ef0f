#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// File helpers for the private storage directory. The directory itself is settled at
// start-up (platform/app/AppPaths.h) and handed over through the context's paths.
namespace pimora::platform::files {

/// Writes `bytes` to `path` through a temporary file in the same folder that is flushed to
/// disk and renamed over the old file, so a failure leaves the previous file whole. The
/// temporary file is removed on failure. False when the file could not be written.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
/// The same for text.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view text);

/// The whole content of a regular file; nullopt when it is missing or unreadable.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);
/// The whole content of a regular file as text; nullopt when it is missing or unreadable.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

/// Whether `name` is usable as one file or folder name inside a directory: not empty, not
/// "." or "..", and free of "/", "\\" and control characters.
bool safeChildName(std::string_view name);
/// Whether `relativeName` (one name or several joined by "/") names a place inside `root`:
/// it is relative and each of its parts is a safe child name.
bool isInsideDirectory(const std::filesystem::path& root, std::string_view relativeName);
/// root / relativeName when isInsideDirectory holds, else nullopt.
std::optional<std::filesystem::path> childPath(const std::filesystem::path& root,
                                               std::string_view relativeName);

/// Creates `dir` and its missing parents; true when it exists as a directory afterwards.
bool ensureDirectory(const std::filesystem::path& dir);
/// Whether a regular file exists at `path`.
bool fileExists(const std::filesystem::path& path);

}  // namespace pimora::platform::files
