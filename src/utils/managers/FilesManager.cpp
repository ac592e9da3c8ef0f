/*
 * Saves and loads picture folders, with one process-wide State behind static methods. Every folder
 * name goes through getFolder and nearly every file name through fileIn before disk is touched.
 * Saves go through SaveTransaction or PictureSaveWorker and end in _imageWritten or _imageFailed,
 * which count and raise signals; image and art reads are queued by _defer and end in a callback or
 * a signal. Saves and loads share the same two counters, so a batch of one kind resets the count
 * of the other. The state has no lock, so calls belong on one thread, and init has to come before
 * any read or write can work.
 */
#include "utils/managers/FilesManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/app/Context.h"
#include "platform/art/SvgDocument.h"
#include "platform/core/Log.h"
#include "platform/raster/Png.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/storage/Files.h"
#include "utils/import/UserCatalogue.h"
#include "utils/managers/SaveTransaction.h"

namespace pimora {

namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

// A blinks file is at most the length field and 65,535 bytes of text; anything far larger is
// not one of ours and is not read into memory.
constexpr std::uintmax_t kMaxBlinksFileSize = 1 << 20;

// Creates the signal on first request. It lives on the heap behind its slot, so the returned
// reference stays good until resetForTests replaces the state.
template <typename... Args>
platform::Signal<Args...>& lazy(std::unique_ptr<platform::Signal<Args...>>& slot) {
  if (!slot) slot = std::make_unique<platform::Signal<Args...>>();
  return *slot;
}

// False both when the key is absent and when its value is null, text or any other kind that is not
// a number; integers and fractions both pass.
bool isNumber(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number();
}

}  // namespace

namespace {

/// A picture's save started on a worker and not yet reported.
struct PendingPictureSave {
  // Layer images in the save, without the stamp. Kept here because the caller's list may be gone
  // by the time finishPictureSave reports.
  std::size_t layers = 0;
  /// Null when the save was refused before it started (the reason in `refused`).
  std::unique_ptr<PictureSaveWorker> worker;
  // The outcome handed out by finishPictureSave when there is no worker to ask.
  FilesManager::PictureSaveResult refused;
};

}  // namespace

struct FilesManager::State {
  // Not owned, and null until init. While it is null, getFolder gives nullopt and _defer drops
  // what it is given, so saves fail and reads do nothing.
  platform::Context* context = nullptr;
  // Set by the batch calls and by the report of a picture's save. A single saveImage or loadImage
  // leaves it alone and only adds to done.
  std::size_t expected = 0;
  std::size_t done = 0;
  /// The first failure of the running save (errno and its text); 0 when none.
  int saveErrorCode = 0;
  std::string saveError;
  /// Reads waiting for their tick; cut by init and resetForTests.
  std::vector<platform::Connection> pending;
  std::unique_ptr<platform::Signal<>> imageSaved;
  std::unique_ptr<platform::Signal<>> allImagesSaved;
  std::unique_ptr<platform::Signal<const std::string&, platform::Surface&>> imageLoaded;
  std::unique_ptr<platform::Signal<>> allImagesLoaded;
  std::unique_ptr<platform::Signal<const platform::ArtElement&>> swfLoaded;
  std::unique_ptr<platform::Signal<const std::vector<BlinkVO>&>> blinksLoaded;
  std::unique_ptr<platform::Signal<>> blinksSaved;
  /// Declared last, so that it goes first: its worker is waited for before anything else.
  std::optional<PendingPictureSave> pictureSave;
};

// Built on first use, so listeners can subscribe before init has run.
FilesManager::State& FilesManager::state() {
  static State s;
  return s;
}

// Rebinding leaves the counters, the signals, the last error and a picture save still on its
// worker as they are; only the queued reads are dropped.
void FilesManager::init(platform::Context& context) {
  State& s = state();
  s.pending.clear();
  s.context = &context;
  // Temporary files of saves cut short (by a kill or a power cut) are of no use to anyone.
  if (!context.paths().data.empty()) {
    if (const std::size_t removed = files::removeStaleTemporaries(context.paths().data)) {
      platform::log::info("files: removed " + std::to_string(removed) +
                          " temporary file(s) left by interrupted saves");
    }
  }
}

void FilesManager::resetForTests() {
  State& s = state();
  s.pending.clear();
  // This destroys the signals too, so references obtained earlier from the signal accessors must
  // not be used afterwards.
  s = State{};
}

platform::Signal<>& FilesManager::onImageSaved() { return lazy(state().imageSaved); }
platform::Signal<>& FilesManager::onAllImagesSaved() { return lazy(state().allImagesSaved); }
platform::Signal<const std::string&, platform::Surface&>& FilesManager::onImageLoaded() {
  return lazy(state().imageLoaded);
}
platform::Signal<>& FilesManager::onAllImagesLoaded() { return lazy(state().allImagesLoaded); }
platform::Signal<const platform::ArtElement&>& FilesManager::onSwfLoaded() {
  return lazy(state().swfLoaded);
}
platform::Signal<const std::vector<BlinkVO>&>& FilesManager::onBlinksLoaded() {
  return lazy(state().blinksLoaded);
}
platform::Signal<>& FilesManager::onBlinksSaved() { return lazy(state().blinksSaved); }

std::size_t FilesManager::expectedCount() { return state().expected; }
std::size_t FilesManager::doneCount() { return state().done; }

// Queues work with a zero timeout, so a caller can still attach its listeners after asking for a
// load. Without a context the work is dropped silently.
void FilesManager::_defer(std::function<void()> fn) {
  State& s = state();
  if (!s.context) return;
  // Connections that are done are removed before each addition; otherwise the list would grow by
  // one for every read over the life of the program.
  std::erase_if(s.pending, [](const platform::Connection& c) { return !c.connected(); });
  s.pending.push_back(s.context->scheduler().setTimeout(0, std::move(fn)));
}

// Gives a path without creating anything, so the folder may not exist yet. The name is checked as
// text first, then the resulting path is checked for a link that leads elsewhere, which the text
// alone cannot show.
std::optional<fs::path> FilesManager::getFolder(std::string_view folderName) {
  const State& s = state();
  if (!s.context || s.context->paths().data.empty() || !files::safeChildName(folderName)) {
    return std::nullopt;
  }
  const fs::path folder = s.context->paths().data / fs::path(std::string(folderName));
  if (files::leadsOutOf(s.context->paths().data, folder)) {
    platform::log::warn("files: " + folder.string() +
                        " is a link out of the data folder; it is not followed");
    return std::nullopt;
  }
  return folder;
}

namespace {

// folder / (fileName + extension) when the whole file name is one safe name.
std::optional<fs::path> fileIn(const fs::path& folder, std::string_view fileName,
                               std::string_view extension) {
  std::string name(fileName);
  name += extension;
  // The bare name is checked as well as the joined one, because the extension can hide a bad name:
  // ".." with ".png" becomes "...png", which no longer refers to the parent folder.
  if (!files::safeChildName(fileName) || !files::safeChildName(name)) return std::nullopt;
  return folder / name;
}

}  // namespace

// The signal goes out before the count rises, so an onImageSaved listener that reads doneCount
// does not see this image in it yet. The comparison is "at least": with expected 0, a lone
// saveImage brings done to 1 and raises onAllImagesSaved as well.
void FilesManager::_imageWritten() {
  onImageSaved().dispatch();
  State& s = state();
  ++s.done;
  if (s.done >= s.expected) onAllImagesSaved().dispatch();
}

// Raises no onImageSaved, but still counts, so that a batch with failures reaches its end. Only
// the first error is kept: if the second and fourth images fail, lastSaveError tells of the
// second.
void FilesManager::_imageFailed(int errorCode, const std::string& reason) {
  State& s = state();
  if (s.saveErrorCode == 0) {
    s.saveErrorCode = errorCode;
    s.saveError = reason;
  }
  ++s.done;
  if (s.done >= s.expected) onAllImagesSaved().dispatch();
}

void FilesManager::saveImage(std::string_view folderName, std::string_view fileName,
                             const platform::Surface& image) {
  const auto folder = getFolder(folderName);
  const auto path = folder ? fileIn(*folder, fileName, PNG_EXTENSION) : std::nullopt;
  if (!path) {
    _imageFailed(EINVAL, "the name " + std::string(folderName) + "/" + std::string(fileName) +
                             " is not usable");
    return;
  }
  SaveTransaction save(*folder);
  // The transaction is given the name without its extension, as in saveAllImages. The stem removes
  // just the last extension, so "a.b.png" gives back "a.b".
  save.stageImages({{path->stem().string(), &image}}, PNG_COMPRESSION_LEVEL);
  if (save.commit(nullptr)) {
    _imageWritten();
  } else {
    _imageFailed(save.errorCode(), save.error());
  }
}

// The counters and the last error are reset before anything can fail, so they describe this batch
// even when the folder is refused. An empty list stops after that reset and raises no signal.
void FilesManager::saveAllImages(std::string_view folderName,
                                 const std::vector<LayerContentVO>& list) {
  State& s = state();
  s.expected = list.size();
  s.done = 0;
  s.saveErrorCode = 0;
  s.saveError.clear();
  const auto folder = getFolder(folderName);
  if (list.empty()) return;
  if (!folder) {
    // One failure per entry, so done still climbs to expected: with three entries,
    // onAllImagesSaved comes at the third.
    for (std::size_t i = 0; i < list.size(); ++i) {
      _imageFailed(EINVAL, "the folder " + std::string(folderName) + " is not usable");
    }
    return;
  }
  // Every image is written before the first report, then the reports follow in list order,
  // one per image, as if each had been written on its own.
  std::vector<std::pair<std::string, const platform::Surface*>> images;
  // One flag per list entry, so its index matches the list. The images vector skips unusable names
  // and can be shorter, so it must not be indexed by list position.
  std::vector<char> usable;
  images.reserve(list.size());
  for (const LayerContentVO& entry : list) {
    const bool safe = fileIn(*folder, entry.layerName(), PNG_EXTENSION).has_value();
    usable.push_back(safe);
    if (safe) images.emplace_back(entry.layerName(), entry.contentBmd());
  }
  SaveTransaction save(*folder);
  save.stageImages(images, PNG_COMPRESSION_LEVEL);
  // Each image is its own save here: those written go into place even when others failed.
  const std::vector<fs::path> placed = save.commitEach();
  // Decides whether an entry counts as written. When a layer name occurs more than once, the last
  // surface with that name decides for all of them, since they share one file. A null or empty
  // surface counts as written although it has no file among those placed.
  auto inPlace = [&](const std::string& name) {
    const platform::Surface* surface = nullptr;
    for (const auto& [n, image] : images) {
      if (n == name) surface = image;
    }
    if (!surface || surface->empty()) return true;  // nothing to write
    return std::find(placed.begin(), placed.end(), *folder / (name + PNG_EXTENSION)) !=
           placed.end();
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (usable[i] && inPlace(list[i].layerName())) {
      _imageWritten();
    } else {
      // An unusable name gets its own EINVAL text. Other failures share the transaction's single
      // error code and text, whichever image caused them.
      _imageFailed(usable[i] ? save.errorCode() : EINVAL,
                   usable[i] ? save.error() : "the name " + list[i].layerName() + " is not usable");
    }
  }
}

// Gathers what a picture's save needs, for both the direct and the worker route. One unusable
// layer name refuses the whole save, unlike saveAllImages, where only that entry fails. The images
// are held as pointers, so the list and the stamp must outlive the use of the result.
std::optional<std::pair<fs::path, PictureSaveWorker::Files>> FilesManager::_pictureFiles(
    std::string_view folderName, const std::vector<LayerContentVO>& list,
    const std::vector<BlinkVO>& blinks, const platform::Surface& stamp, PictureSaveResult& result) {
  const auto folder = getFolder(folderName);
  bool namesUsable = folder.has_value();
  PictureSaveWorker::Files files;
  files.compression = PNG_COMPRESSION_LEVEL;
  files.images.reserve(list.size() + 1);
  for (const LayerContentVO& entry : list) {
    // The order of the operands matters: namesUsable starts false when there is no folder, and the
    // short circuit then keeps *folder from being read.
    namesUsable = namesUsable && fileIn(*folder, entry.layerName(), PNG_EXTENSION).has_value();
    files.images.emplace_back(entry.layerName(), entry.contentBmd());
  }
  files.images.emplace_back(ICON_STAMP, &stamp);
  if (!namesUsable) {
    result.errorCode = EINVAL;
    result.error = "the folder " + std::string(folderName) + " is not usable";
    platform::log::warn("files: " + result.error);
    return std::nullopt;
  }
  files.bytesName = BLINKS_FILE;
  files.bytes = encodeBlinks(blinks);
  // Blinks that cannot be encoded do not refuse the save; it goes on with empty bytes, and only
  // the log tells of it.
  if (files.bytes.empty()) {
    platform::log::warn("files: the blinks of " + std::string(folderName) + " do not fit");
  }
  return std::make_pair(*folder, std::move(files));
}

// Every report carries the same result, because the save succeeds or fails as a whole. With no
// layers the loop still runs once for the stamp, and done 1 against expected 0 raises
// onAllImagesSaved once.
void FilesManager::_reportPictureSave(std::size_t layers, const PictureSaveResult& result) {
  State& s = state();
  s.expected = layers;
  s.done = 0;
  s.saveErrorCode = 0;
  s.saveError.clear();
  // One report per layer image and one for the stamp, as separate writes would give.
  for (std::size_t i = 0; i <= layers; ++i) {
    if (result.written) {
      _imageWritten();
    } else {
      _imageFailed(result.errorCode, result.error);
    }
  }
}

FilesManager::PictureSaveResult FilesManager::savePicture(std::string_view folderName,
                                                          const std::vector<LayerContentVO>& list,
                                                          const std::vector<BlinkVO>& blinks,
                                                          const platform::Surface& stamp,
                                                          SaveManifestVO manifest) {
  // The earlier save is waited for and reported here, before this one touches the counters, so
  // that two saves never write at once and their reports do not mix.
  if (pictureSavePending()) finishPictureSave();
  PictureSaveResult result;
  if (const auto picture = _pictureFiles(folderName, list, blinks, stamp, result)) {
    result = PictureSaveWorker::write(picture->first, picture->second, manifest);
  }
  _reportPictureSave(list.size(), result);
  return result;
}

void FilesManager::startPictureSave(std::string_view folderName,
                                    const std::vector<LayerContentVO>& list,
                                    const std::vector<BlinkVO>& blinks,
                                    const platform::Surface& stamp, SaveManifestVO manifest) {
  if (pictureSavePending()) finishPictureSave();
  State& s = state();
  // The slot is filled before the names are checked, so a refused save is pending too. Its failure
  // is stored in `refused` and comes out at finishPictureSave, not here.
  s.pictureSave = PendingPictureSave{};
  s.pictureSave->layers = list.size();
  if (const auto picture = _pictureFiles(folderName, list, blinks, stamp, s.pictureSave->refused)) {
    s.pictureSave->worker =
        std::make_unique<PictureSaveWorker>(picture->first, picture->second, manifest);
  }
}

bool FilesManager::pictureSavePending() { return state().pictureSave.has_value(); }

// The caller must call this after startPictureSave to have the outcome counted and reported; a
// worker that ends on its own raises no signal.
FilesManager::PictureSaveResult FilesManager::finishPictureSave() {
  State& s = state();
  if (!s.pictureSave) return {};
  // The save is moved out and the slot emptied before any report. A listener that asks
  // pictureSavePending gets false, and one that starts another save neither finishes this one
  // twice nor has its own save wiped.
  PendingPictureSave pending = std::move(*s.pictureSave);
  s.pictureSave.reset();
  const PictureSaveResult result = pending.worker ? pending.worker->wait() : pending.refused;
  _reportPictureSave(pending.layers, result);
  return result;
}

int FilesManager::lastSaveErrorCode() { return state().saveErrorCode; }
const std::string& FilesManager::lastSaveError() { return state().saveError; }

// Reads what is on disk now and does not wait for a save on the worker; call finishPictureSave
// first when the manifest of that save is wanted.
std::optional<SaveManifestVO> FilesManager::loadManifest(std::string_view folderName) {
  const auto folder = getFolder(folderName);
  return folder ? SaveTransaction::readManifest(*folder) : std::nullopt;
}

// Unlike the save reports, this compares for equality, so counts past the end stay quiet: after a
// batch of three, a single loadImage brings done to 4 and raises no further onAllImagesLoaded.
void FilesManager::_imageRead(const std::string& fileName, platform::Surface& image) {
  onImageLoaded().dispatch(fileName, image);
  State& s = state();
  ++s.done;
  if (s.done == s.expected) onAllImagesLoaded().dispatch();
}

void FilesManager::loadAllImages(std::string_view folderName,
                                 const std::vector<LayerContentVO>& list) {
  const auto folder = getFolder(folderName);
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder, ec) || list.empty()) {
    // Deferred, so that this case also answers after the call has returned, as a real load does.
    // The counters keep their earlier values.
    _defer([] { onAllImagesLoaded().dispatch(); });
    return;
  }
  State& s = state();
  s.expected = list.size();
  s.done = 0;
  for (const LayerContentVO& entry : list) {
    const platform::Surface* current = entry.contentBmd();
    const int width = current ? current->width() : 0;
    const int height = current ? current->height() : 0;
    std::optional<fs::path> path = fileIn(*folder, entry.layerName(), PNG_EXTENSION);
    // One queued read per layer. The name, path and size are captured by value, since the list may
    // be gone when the tick comes.
    _defer([name = entry.layerName(), path = std::move(path), width, height] {
      std::optional<platform::Surface> image;
      if (path && files::fileExists(*path)) image = _readLayerImage(*path, width, height);
      // Reached for an unusable name, a missing file and a rejected image alike. Handing on a
      // blank surface rather than skipping the entry is what lets done reach expected.
      if (!image) image = platform::Surface(width, height);
      _imageRead(name, *image);
    });
  }
}

// The widths give the scale and the heights then test the shape. An image of 200x100 for a layer
// 300 wide has ratio 1.5 and expected height 150, with a tolerance of 2 + 2 * 1.5 = 5: a layer
// height of 151 fits, 156 does not. Ratios of exactly 4 and 0.25 still pass.
bool FilesManager::fitsLayer(int imageWidth, int imageHeight, int layerWidth, int layerHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || layerWidth <= 0 || layerHeight <= 0) return false;
  const double ratio = static_cast<double>(layerWidth) / imageWidth;
  if (ratio > MAX_STAGE_RATIO || ratio < 1 / MAX_STAGE_RATIO) return false;
  // Both sides were truncated to whole pixels at their stage size: allow for that.
  const double expectedHeight = imageHeight * ratio;
  // A pixel lost in the saved image weighs `ratio` pixels at layer size, so that part of the
  // tolerance grows with the scale; the fixed 2 covers the layer's own rounding.
  return std::abs(expectedHeight - layerHeight) <= 2 + 2 * ratio;
}

std::optional<platform::Surface> FilesManager::_readLayerImage(const fs::path& path, int width,
                                                               int height) {
  const auto bytes = files::readFile(path);
  std::string fault;
  std::optional<platform::Surface> image;
  if (!bytes) {
    platform::log::warn("files: cannot read " + path.string() + "; it loads empty");
    return std::nullopt;  // unreadable is not damaged: leave it where it is
  }
  // The size is read before decoding, so an image that cannot fit the layer is rejected without
  // being decoded.
  const auto size = platform::pngSize(*bytes);
  if (!size) {
    fault = "is not a whole PNG image";
  } else if (!fitsLayer(size->first, size->second, width, height)) {
    fault = "is " + std::to_string(size->first) + "x" + std::to_string(size->second) +
            ", which fits its " + std::to_string(width) + "x" + std::to_string(height) +
            " layer at no stage size";
  } else {
    image = platform::decodePng(*bytes);
    if (!image) fault = "is not a whole PNG image";
  }
  // From here on, an empty fault means that image holds a decoded surface; the lines below
  // dereference it on that ground, so a new failure branch must set fault.
  if (!fault.empty()) {
    const auto aside = files::moveAside(path);
    platform::log::warn(
        "files: " + path.string() + " " + fault + "; " +
        (aside ? "moved it to " + aside->string() : std::string("it could not be moved aside")) +
        " and the layer loads empty");
    return std::nullopt;
  }
  if (image->width() == width && image->height() == height) return image;
  // Saved at another stage size: the same picture, scaled to this one.
  platform::Surface scaled(width, height);
  // Each axis gets its own factor, so the result fills the layer exactly: 200x100 into 300x151
  // scales by 1.5 across and 1.51 down.
  platform::renderSurface(scaled, *image,
                          platform::Matrix{static_cast<double>(width) / image->width(), 0, 0,
                                           static_cast<double>(height) / image->height(), 0, 0},
                          true);
  return scaled;
}

// Existence is tested now, but the file is read on the later tick. A file that cannot be decoded
// then is logged and left in place, with no callback and no count, so a caller waiting for the
// image gets no answer.
void FilesManager::loadImage(std::string_view folderName, std::string_view fileName,
                             std::string_view extension, ImageCallback callback) {
  const auto folder = getFolder(folderName);
  if (!folder) return;
  const auto path = fileIn(*folder, fileName, extension);
  if (!path || !files::fileExists(*path)) return;
  _defer([path = *path, name = std::string(fileName), callback = std::move(callback)] {
    std::optional<platform::Surface> image = platform::readPng(path);
    if (!image) {
      platform::log::warn("files: cannot decode " + path.string());
      return;
    }
    if (callback) {
      callback(*image);
    } else {
      _imageRead(name, *image);
    }
  });
}

bool FilesManager::fileExists(std::string_view folderName, std::string_view fileName,
                              std::string_view extension) {
  const auto folder = getFolder(folderName);
  if (!folder) return false;
  const auto path = fileIn(*folder, fileName, extension);
  return path && files::fileExists(*path);
}

// An empty result can only mean failure, since even an empty list encodes to four bytes: 00 02,
// then "[]".
std::vector<std::uint8_t> FilesManager::encodeBlinks(const std::vector<BlinkVO>& blinks) {
  nlohmann::json list = nlohmann::json::array();
  for (const BlinkVO& blink : blinks) list.push_back(blink.toObject());
  std::string text;
  try {
    text = list.dump();
  } catch (const nlohmann::json::exception&) {
    return {};  // a layer name that is not valid UTF-8
  }
  // A longer text would lose its upper bits in the two-byte field, and the file would then state a
  // length that does not match its content.
  if (text.size() > MAX_BLINKS_TEXT) return {};
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() + 2);
  // High byte first: a text of 300 bytes (0x012C) starts with 01 2C.
  bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
  bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// All or nothing: one bad entry rejects the whole list, so callers never get part of a picture's
// blinks. Bytes after the stated length are ignored.
std::optional<std::vector<BlinkVO>> FilesManager::decodeBlinks(
    const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const std::size_t length = (std::size_t{bytes[0]} << 8) | bytes[1];
  // The size was checked to be at least 2 above, so the subtraction cannot wrap. A length of 0
  // passes here but fails in the parser, as empty text is not JSON.
  if (length > bytes.size() - 2) return std::nullopt;
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(bytes.begin() + 2, bytes.begin() + 2 + length);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  if (!list.is_array()) return std::nullopt;
  std::vector<BlinkVO> out;
  out.reserve(list.size());
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) return std::nullopt;
    const auto name = entry.find("layerName");
    if (name == entry.end() || !name->is_string()) return std::nullopt;
    if (!isNumber(entry, "x") || !isNumber(entry, "y")) return std::nullopt;
    // These two may be absent, but once present they must be numbers; an explicit null is
    // rejected.
    for (const char* key : {"localX", "localY"}) {
      if (entry.contains(key) && !isNumber(entry, key)) return std::nullopt;
    }
    out.push_back(BlinkVO::fromObject(entry));
  }
  return out;
}

// Failures show up only in the log: lastSaveError, the counters and onBlinksSaved are not touched.
void FilesManager::saveBlinks(std::string_view folderName, const std::vector<BlinkVO>& blinks) {
  const auto folder = getFolder(folderName);
  if (!folder) return;
  const std::vector<std::uint8_t> bytes = encodeBlinks(blinks);
  if (bytes.empty()) {
    platform::log::warn("files: the blinks of " + std::string(folderName) + " do not fit");
    return;
  }
  if (!files::ensureDirectory(*folder) ||
      !files::writeFileAtomic(*folder / BLINKS_FILE, std::span<const std::uint8_t>(bytes))) {
    platform::log::warn("files: cannot write the blinks of " + std::string(folderName));
  }
}

std::optional<std::vector<BlinkVO>> FilesManager::loadBlinks(std::string_view folderName) {
  const auto folder = getFolder(folderName);
  if (!folder) return std::nullopt;
  const fs::path path = *folder / BLINKS_FILE;
  if (!files::fileExists(path)) return std::nullopt;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // The size is checked before the file is read, so an oversized one never reaches memory. Here
  // and for damaged content the file stays where it is, unlike a damaged layer image.
  if (ec || size > kMaxBlinksFileSize) {
    platform::log::warn("files: " + path.string() + " is not a blinks file; no blinks");
    return std::nullopt;
  }
  const auto bytes = files::readFile(path);
  if (!bytes) return std::nullopt;
  auto blinks = decodeBlinks(*bytes);
  if (!blinks) platform::log::warn("files: " + path.string() + " is damaged; no blinks");
  return blinks;
}

void FilesManager::loadSwf(std::string_view pictureName, SwfCallback callback,
                           std::function<void()> onFailure) {
  const State& s = state();
  // Without a context there is no scheduler to answer on, so neither the callback nor onFailure is
  // called.
  if (!s.context) return;
  std::string fileName(pictureName);
  fileName += ART_EXTENSION;
  fs::path path = s.context->paths().assets / PICTURES_FOLDER / fileName;
  // Holds its own copy of onFailure, because the queued read below carries it past the end of this
  // call. onFailure is queued again even from there, so it comes one tick after the read that
  // failed.
  auto fail = [onFailure](const std::string& why) {
    platform::log::warn("files: " + why);
    if (onFailure) _defer(onFailure);
  };
  if (!files::safeChildName(pictureName) || !files::safeChildName(fileName)) {
    fail("the picture name \"" + std::string(pictureName) + "\" names no art file");
    return;
  }
  // Pictures the user imported have their art in the storage directory.
  if (!files::fileExists(path)) {
    // Consulted only when the package has no such file, so the package's art wins when both have a
    // picture of the same name. If neither has one, path still names the package file, and that is
    // the path logged.
    const auto own = UserCatalogue(s.context->paths().data).artFile(pictureName);
    if (own && files::fileExists(*own)) path = *own;
  }
  if (!files::fileExists(path)) {
    fail("the art file " + path.string() + " is missing");
    return;
  }
  _defer([path, callback = std::move(callback), fail] {
    auto document = std::make_shared<platform::SvgDocument>();
    if (!document->loadFile(path)) {
      fail("the art file " + path.string() + " cannot be read");
      return;
    }
    const platform::ArtElement root = platform::ArtElement::firstGroupOf(document);
    if (!root.valid()) {
      fail("the art file " + path.string() + " has no art root");
      return;
    }
    if (callback) {
      callback(root);
    } else {
      onSwfLoaded().dispatch(root);
    }
  });
}

}  // namespace pimora
