#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/Surface.h"
#include "platform/storage/Files.h"
#include "screens/boardScreen/model/vo/SaveManifestVO.h"

namespace pimora {

/// One save of a picture's folder as a whole. Every file is first written under a temporary
/// name beside its place and flushed; only when all of them are on disk are they renamed into
/// place, between a manifest saying the save is under way and one saying it is complete. A
/// save that fails part-way renames nothing, so the files of the save before stay whole, and
/// one killed while renaming is told by its manifest.
class SaveTransaction {
 public:
  /// The manifest's file name in a picture's folder.
  static constexpr const char* MANIFEST_FILE = "save.json";

  /// A save into `folder`, which is created when missing (a folder that cannot be made fails
  /// every file of the save).
  explicit SaveTransaction(std::filesystem::path folder);
  /// Removes the temporary files of a save that was not committed.
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;

  /// Encodes each image (file name without extension, surface) as PNG at `compression` and
  /// writes it under a temporary name, on a few threads; returns whether each one was staged.
  /// A null or empty surface has nothing to write and counts as staged.
  std::vector<bool> stageImages(
      const std::vector<std::pair<std::string, const platform::Surface*>>& images, int compression);
  /// Writes `bytes` under a temporary name for `fileName`; false when it failed.
  bool stageBytes(const std::string& fileName, std::span<const std::uint8_t> bytes);

  /// Whether every file staged so far was written.
  bool ok() const { return _errorCode == 0; }
  /// The errno of the first failure (0 when none) and its text.
  int errorCode() const { return _errorCode; }
  const std::string& error() const { return _error; }

  /// When every file was staged: writes the manifest (not complete), renames every staged file
  /// into place, then writes the manifest again, complete. Without a manifest the files are
  /// only renamed. Discards everything and returns false when a file failed.
  bool commit(const SaveManifestVO* manifest);

  /// Renames each staged file into place on its own, whether or not others failed; the
  /// targets put in place.
  std::vector<std::filesystem::path> commitEach();

  /// The manifest in a picture's folder; nullopt when missing or damaged.
  static std::optional<SaveManifestVO> readManifest(const std::filesystem::path& folder);

 private:
  void _fail(int errorCode, const std::string& what);
  bool _writeManifest(SaveManifestVO manifest, bool complete);

  std::filesystem::path _folder;
  bool _folderReady = false;
  std::vector<platform::files::StagedFile> _staged;
  int _errorCode = 0;
  std::string _error;
};

}  // namespace pimora
