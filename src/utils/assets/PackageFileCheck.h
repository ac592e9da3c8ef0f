#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pimora {

/// The start-up check of the app package's files: something that stands where a file of the
/// package should be but is no regular file (a folder, a device) stops the start with a clear
/// message instead of failing when it is first read.
class PackageFileCheck {
 public:
  /// The package's path (relative to `assets`, with "/") of the first entry that is there but
  /// is not a regular file: config.json, or one of the art files ("*.svg") and sounds in
  /// their folders (the language file and the catalogue are checked by their own readers).
  /// nullopt when there is none.
  static std::optional<std::string> firstNonFile(const std::filesystem::path& assets);
};

}  // namespace pimora
