#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/Surface.h"
#include "screens/boardScreen/model/vo/SaveManifestVO.h"

namespace pimora {

/// One save of a picture's folder (see SaveTransaction) run on a thread of its own, so that
/// encoding and writing the images keeps no frame waiting. The images are copied when the
/// save starts: the caller may draw into its surfaces again at once. Only those copies and
/// the files cross the thread.
class PictureSaveWorker {
 public:
  /// Images to save: file name without extension, and the surface (null or empty: nothing to
  /// write).
  using Images = std::vector<std::pair<std::string, const platform::Surface*>>;

  /// What a save did.
  struct Outcome {
    /// Every file is in place.
    bool written = false;
    /// The save's generation (written into its manifest); 0 when nothing was written.
    long long generation = 0;
    /// The errno of the first failure and its text; 0 and empty when none.
    int errorCode = 0;
    std::string error;
  };

  /// What a save writes besides its manifest.
  struct Files {
    /// Encoded as PNG at `compression`.
    Images images;
    int compression = 1;
    /// One file of bytes; left out when `bytes` is empty.
    std::string bytesName;
    std::vector<std::uint8_t> bytes;
  };

  /// Copies the images and starts writing the files and the manifest into `folder`. The
  /// manifest's generation becomes one more than the folder's last. When no thread can be
  /// had, the save is made here and now.
  PictureSaveWorker(std::filesystem::path folder, const Files& files, SaveManifestVO manifest);
  /// Waits for the save: files are never left half written by dropping it.
  ~PictureSaveWorker();
  PictureSaveWorker(const PictureSaveWorker&) = delete;
  PictureSaveWorker& operator=(const PictureSaveWorker&) = delete;

  /// Waits for the save to end and returns what it did (the same on every call).
  const Outcome& wait();

  /// The save itself, on the calling thread: the files (the images encoded on a few threads)
  /// and the manifest as one SaveTransaction.
  static Outcome write(const std::filesystem::path& folder, const Files& files,
                       SaveManifestVO manifest);

 private:
  struct Job {
    std::filesystem::path folder;
    /// The copies of the images; `files` points at them.
    std::vector<platform::Surface> copies;
    Files files;
    SaveManifestVO manifest;
  };

  Job _job;
  std::future<Outcome> _pending;
  std::optional<Outcome> _outcome;
};

}  // namespace pimora
