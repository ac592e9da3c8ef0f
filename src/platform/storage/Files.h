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

/// A file written under a temporary name beside its target, flushed to disk, waiting to be
/// renamed over the target by commitStaged (or removed by discardStaged).
struct StagedFile {
  std::filesystem::path target;
  std::filesystem::path temporary;
};

/// Writes `bytes` to a fresh temporary file beside `path` ("<name>.tmp-<pid>-<n>") and flushes
/// it; nullopt (with errno set and nothing left behind) when it fails.
std::optional<StagedFile> stageFile(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);
/// Renames a staged file over its target and flushes the folder; false (errno set) on failure,
/// the temporary file being removed.
bool commitStaged(const StagedFile& staged);
/// Removes a staged file's temporary file.
void discardStaged(const StagedFile& staged);

/// Test seam: the `nth` file write from now on (1 = the next one) fails with `error`
/// (ENOSPC, EIO, ...) as if the disk had refused it; 0 switches it off. With `sticky`, every
/// write from the nth on fails.
void failNthWrite(unsigned nth, int error, bool sticky = false);

/// Whether `name` is the name of a temporary file of a write ("<name>.tmp-<pid>-<n>"); when it
/// is, `pid` gets the process that made it.
bool isTemporaryName(std::string_view name, long& pid);
/// Removes the temporary files of writes in `dir` and in its direct subfolders that were left
/// by processes no longer running; returns how many were removed.
std::size_t removeStaleTemporaries(const std::filesystem::path& dir);

/// The first free name for setting a damaged file aside: `path` plus ".broken", then
/// ".broken-2", ".broken-3", ... A name is free when neither it nor it plus any of the
/// `companions` suffixes exists.
std::filesystem::path asideName(const std::filesystem::path& path,
                                std::span<const char* const> companions = {});
/// Moves a damaged file to asideName(path) so that nothing is written over it; the new name,
/// or nullopt when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

/// Whether `path` is, or passes through, a symbolic link that leads out of `root`.
bool leadsOutOf(const std::filesystem::path& root, const std::filesystem::path& path);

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
