/*
 * Writes a group of files into a folder in two stages: first under temporary names, then by
 * renaming them into place. stageImages and stageBytes add to _staged, commit and commitEach empty
 * it, and the destructor discards what is left. _fail records the first error, which makes ok()
 * false for the rest of the object's life; commit then backs out, while commitEach still places
 * whatever was staged.
 */
#include "utils/managers/SaveTransaction.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/raster/Png.h"

namespace pimora {

namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

// Each image write spends much of its time waiting for the disk, so a few writers overlap
// their waits even on one core.
constexpr unsigned kMaxWriters = 4;
// A manifest is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxManifestSize = 1 << 16;

// Runs job(i) for i in [0, n) on up to kMaxWriters threads (the calling one included) and
// returns when all are done.
template <typename Job>
void runInParallel(std::size_t n, Job job) {
  // The shared counter hands out each index once, so a thread that finishes early simply takes the
  // next one.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < n; i = next++) job(i);
  };
  std::vector<std::thread> helpers;
  // The calling thread counts as one writer: 10 jobs start 3 helpers, 1 job starts none. With no
  // jobs nothing is subtracted, which keeps the unsigned value from wrapping round.
  const std::size_t wanted = std::min<std::size_t>(n, kMaxWriters) - (n > 0 ? 1 : 0);
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads: the calling thread does the rest
    }
  }
  work();
  // The helpers use next and job from this stack frame, so they must end before it does.
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

SaveTransaction::SaveTransaction(fs::path folder) : _folder(std::move(folder)) {
  _folderReady = files::ensureDirectory(_folder);
  if (!_folderReady) _fail(errno != 0 ? errno : EIO, "cannot make the folder " + _folder.string());
}

SaveTransaction::~SaveTransaction() {
  for (const files::StagedFile& staged : _staged) files::discardStaged(staged);
}

// Every failure is logged but only the first is kept. A code of 0 becomes EIO, because a stored 0
// would leave ok() true after a failure.
void SaveTransaction::_fail(int errorCode, const std::string& what) {
  if (errorCode == 0) errorCode = EIO;
  platform::log::warn("files: " + what + ": " + std::strerror(errorCode));
  if (_errorCode != 0) return;
  _errorCode = errorCode;
  _error = std::strerror(errorCode);
}

std::vector<bool> SaveTransaction::stageImages(
    const std::vector<std::pair<std::string, const platform::Surface*>>& images, int compression) {
  std::vector<bool> staged(images.size(), false);
  if (!_folderReady) return staged;
  std::vector<std::optional<files::StagedFile>> results(images.size());
  std::vector<int> errors(images.size(), 0);
  // Holds char rather than bool because std::vector<bool> packs its elements into shared bytes,
  // which several threads could not write at once. The staged vector is filled only after the
  // threads have ended.
  std::vector<char> nothing(images.size(), 0);
  for (const auto& [name, surface] : images) {
    if (surface) surface->flush();
  }
  // Each job writes only to its own index of results, errors and nothing, so no lock is needed.
  // errno belongs to the thread, so it has to be read inside the job that failed.
  runInParallel(images.size(), [&](std::size_t i) {
    const platform::Surface* surface = images[i].second;
    if (!surface || surface->empty()) {
      nothing[i] = 1;
      return;
    }
    const std::vector<std::uint8_t> bytes = platform::encodePng(*surface, compression);
    if (bytes.empty()) {
      errors[i] = ENOMEM;
      return;
    }
    results[i] = files::stageFile(_folder / (images[i].first + ".png"), bytes);
    if (!results[i]) errors[i] = errno != 0 ? errno : EIO;
  });
  // Back on one thread, so _staged and the error fields can be changed without a lock, and files
  // are added in the order of images.
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (results[i]) {
      _staged.push_back(*results[i]);
      staged[i] = true;
    } else if (nothing[i]) {
      staged[i] = true;
    } else {
      _fail(errors[i], "cannot write " + (_folder / (images[i].first + ".png")).string());
    }
  }
  return staged;
}

bool SaveTransaction::stageBytes(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  if (!_folderReady) return false;
  std::optional<files::StagedFile> staged = files::stageFile(_folder / fileName, bytes);
  if (!staged) {
    _fail(errno, "cannot write " + (_folder / fileName).string());
    return false;
  }
  _staged.push_back(std::move(*staged));
  return true;
}

bool SaveTransaction::_writeManifest(SaveManifestVO manifest, bool complete) {
  manifest.complete = complete;
  const std::string text = manifest.toObject().dump();
  if (files::writeFileAtomic(_folder / MANIFEST_FILE, text)) return true;
  _fail(errno, "cannot write " + (_folder / MANIFEST_FILE).string());
  return false;
}

bool SaveTransaction::commit(const SaveManifestVO* manifest) {
  // The order of the tests matters: after a staging failure no manifest is written, so the
  // folder's earlier one stays. Otherwise the incomplete manifest has to be written before the
  // first rename, or an interrupted save could pass for a finished one.
  if (!ok() || (manifest && !_writeManifest(*manifest, false))) {
    for (const files::StagedFile& staged : _staged) files::discardStaged(staged);
    _staged.clear();
    return false;
  }
  bool renamed = true;
  for (const files::StagedFile& staged : _staged) {
    // A failed rename does not stop the loop; the remaining files are still tried.
    if (!files::commitStaged(staged)) {
      renamed = false;
      _fail(errno, "cannot put " + staged.target.string() + " in place");
    }
  }
  _staged.clear();
  // A save whose files did not all get into place stays marked as under way, so a load knows
  // not to trust the record beside it.
  return renamed && (!manifest || _writeManifest(*manifest, true));
}

// Neither checks ok() nor writes a manifest, so the caller learns what was saved only from the
// returned paths.
std::vector<fs::path> SaveTransaction::commitEach() {
  std::vector<fs::path> placed;
  for (const files::StagedFile& staged : _staged) {
    if (files::commitStaged(staged)) {
      placed.push_back(staged.target);
    } else {
      _fail(errno, "cannot put " + staged.target.string() + " in place");
    }
  }
  _staged.clear();
  return placed;
}

std::optional<SaveManifestVO> SaveTransaction::readManifest(const fs::path& folder) {
  const fs::path path = folder / MANIFEST_FILE;
  std::error_code ec;
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (!files::fileExists(path) || fs::file_size(path, ec) > kMaxManifestSize || ec) {
    return std::nullopt;
  }
  const std::optional<std::string> text = files::readTextFile(path);
  if (!text) return std::nullopt;
  // With exceptions turned off by the last argument, malformed text gives a discarded value, which
  // is reported as no manifest.
  const nlohmann::json object = nlohmann::json::parse(*text, nullptr, false);
  return object.is_discarded() ? std::nullopt : SaveManifestVO::fromObject(object);
}

}  // namespace pimora
