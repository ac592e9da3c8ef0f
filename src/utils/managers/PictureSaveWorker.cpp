/*
 * Saves one picture folder in the background. The constructor copies all the save needs into _job
 * and starts write() on another thread; wait() collects the outcome. write() numbers the save from
 * the folder's manifest and passes the files through a SaveTransaction.
 */
#include "utils/managers/PictureSaveWorker.h"

#include <system_error>

#include "utils/managers/SaveTransaction.h"

namespace pimora {

namespace fs = std::filesystem;

PictureSaveWorker::PictureSaveWorker(fs::path folder, const Files& files, SaveManifestVO manifest) {
  _job.folder = std::move(folder);
  _job.manifest = manifest;
  _job.files.compression = files.compression;
  _job.files.bytesName = files.bytesName;
  _job.files.bytes = files.bytes;
  // Copied first, then pointed at: the copies do not move again.
  _job.copies.reserve(files.images.size());
  for (const auto& [name, surface] : files.images) {
    _job.copies.push_back(surface ? surface->clone() : platform::Surface());
  }
  for (std::size_t i = 0; i < files.images.size(); ++i) {
    _job.files.images.emplace_back(files.images[i].first, &_job.copies[i]);
  }
  try {
    // The explicit launch policy matters: the default one may defer the work until wait() is
    // called. The lambda reads _job through this, so the object must outlive the thread.
    _pending = std::async(std::launch::async,
                          [this] { return write(_job.folder, _job.files, _job.manifest); });
  } catch (const std::system_error&) {
    _outcome = write(_job.folder, _job.files, _job.manifest);  // no thread: the save is made now
  }
}

PictureSaveWorker::~PictureSaveWorker() {
  // The future is no longer valid once wait() has taken its result, or when the save ran without a
  // thread.
  if (_pending.valid()) _pending.wait();
}

const PictureSaveWorker::Outcome& PictureSaveWorker::wait() {
  // A future's get() may be called only once, so the outcome is kept for later calls.
  if (!_outcome) _outcome = _pending.get();
  return *_outcome;
}

PictureSaveWorker::Outcome PictureSaveWorker::write(const fs::path& folder, const Files& files,
                                                    SaveManifestVO manifest) {
  Outcome outcome;
  const std::optional<SaveManifestVO> before = SaveTransaction::readManifest(folder);
  // A folder whose manifest says 7 gets 8; one without a readable manifest gets 1.
  manifest.generation = (before ? before->generation : 0) + 1;
  SaveTransaction save(folder);
  save.stageImages(files.images, files.compression);
  if (!files.bytes.empty()) save.stageBytes(files.bytesName, files.bytes);
  outcome.written = save.commit(&manifest);
  outcome.errorCode = save.errorCode();
  outcome.error = save.error();
  if (outcome.written) outcome.generation = manifest.generation;
  return outcome;
}

}  // namespace pimora
