#include "utils/managers/FilesManager.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/app/Context.h"
#include "platform/art/SvgDocument.h"
#include "platform/core/Log.h"
#include "platform/raster/Png.h"
#include "platform/storage/Files.h"
#include "utils/import/UserCatalogue.h"

namespace pimora {

namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

// A blinks file is at most the length field and 65,535 bytes of text; anything far larger is
// not one of ours and is not read into memory.
constexpr std::uintmax_t kMaxBlinksFileSize = 1 << 20;

template <typename... Args>
platform::Signal<Args...>& lazy(std::unique_ptr<platform::Signal<Args...>>& slot) {
  if (!slot) slot = std::make_unique<platform::Signal<Args...>>();
  return *slot;
}

bool isNumber(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number();
}

}  // namespace

struct FilesManager::State {
  platform::Context* context = nullptr;
  std::size_t expected = 0;
  std::size_t done = 0;
  /// Reads waiting for their tick; cut by init and resetForTests.
  std::vector<platform::Connection> pending;
  std::unique_ptr<platform::Signal<>> imageSaved;
  std::unique_ptr<platform::Signal<>> allImagesSaved;
  std::unique_ptr<platform::Signal<const std::string&, platform::Surface&>> imageLoaded;
  std::unique_ptr<platform::Signal<>> allImagesLoaded;
  std::unique_ptr<platform::Signal<const platform::ArtElement&>> swfLoaded;
  std::unique_ptr<platform::Signal<const std::vector<BlinkVO>&>> blinksLoaded;
  std::unique_ptr<platform::Signal<>> blinksSaved;
};

FilesManager::State& FilesManager::state() {
  static State s;
  return s;
}

void FilesManager::init(platform::Context& context) {
  State& s = state();
  s.pending.clear();
  s.context = &context;
}

void FilesManager::resetForTests() {
  State& s = state();
  s.pending.clear();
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

void FilesManager::_defer(std::function<void()> fn) {
  State& s = state();
  if (!s.context) return;
  std::erase_if(s.pending, [](const platform::Connection& c) { return !c.connected(); });
  s.pending.push_back(s.context->scheduler().setTimeout(0, std::move(fn)));
}

std::optional<fs::path> FilesManager::getFolder(std::string_view folderName) {
  const State& s = state();
  if (!s.context || s.context->paths().data.empty() || !files::safeChildName(folderName)) {
    return std::nullopt;
  }
  return s.context->paths().data / fs::path(std::string(folderName));
}

namespace {

// folder / (fileName + extension) when the whole file name is one safe name.
std::optional<fs::path> fileIn(const fs::path& folder, std::string_view fileName,
                               std::string_view extension) {
  std::string name(fileName);
  name += extension;
  if (!files::safeChildName(fileName) || !files::safeChildName(name)) return std::nullopt;
  return folder / name;
}

}  // namespace

namespace {

// Encodes and writes one image into an existing folder; false when it fails.
bool writeImageFile(const fs::path& path, const platform::Surface& image) {
  if (platform::writePng(image, path, FilesManager::PNG_COMPRESSION_LEVEL)) return true;
  platform::log::warn("files: cannot write " + path.string());
  return false;
}

// Runs job(i) for i in [0, n) on up to kMaxWriters threads (the calling one included) and
// returns when all are done. Each image write spends much of its time waiting for the disk,
// so the waits overlap even on one core.
constexpr unsigned kMaxWriters = 4;

template <typename Job>
void runInParallel(std::size_t n, Job job) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < n; i = next++) job(i);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(n, kMaxWriters) - (n > 0 ? 1 : 0);
  for (std::size_t t = 0; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads: the calling thread does the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

void FilesManager::_imageWritten() {
  onImageSaved().dispatch();
  State& s = state();
  ++s.done;
  if (s.done >= s.expected) onAllImagesSaved().dispatch();
}

void FilesManager::saveImage(std::string_view folderName, std::string_view fileName,
                             const platform::Surface& image) {
  const auto folder = getFolder(folderName);
  if (!folder) return;
  const auto path = fileIn(*folder, fileName, PNG_EXTENSION);
  if (!path || !files::ensureDirectory(*folder)) return;
  if (writeImageFile(*path, image)) _imageWritten();
}

void FilesManager::saveAllImages(std::string_view folderName,
                                 const std::vector<LayerContentVO>& list) {
  State& s = state();
  s.expected = list.size();
  s.done = 0;
  const auto folder = getFolder(folderName);
  if (!folder || list.empty() || !files::ensureDirectory(*folder)) return;
  // Every image is written before the first report, then the reports follow in list order,
  // one per image written, as if each had been written on its own.
  std::vector<std::optional<fs::path>> paths;
  paths.reserve(list.size());
  for (const LayerContentVO& entry : list) {
    paths.push_back(entry.contentBmd() ? fileIn(*folder, entry.layerName(), PNG_EXTENSION)
                                       : std::nullopt);
    if (entry.contentBmd()) entry.contentBmd()->flush();
  }
  std::vector<char> written(list.size(), 0);
  runInParallel(list.size(), [&](std::size_t i) {
    if (paths[i]) written[i] = writeImageFile(*paths[i], *list[i].contentBmd());
  });
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (written[i]) _imageWritten();
  }
}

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
    _defer([name = entry.layerName(), path = std::move(path), width, height] {
      std::optional<platform::Surface> image;
      if (path) image = platform::readPng(*path);
      if (!image) {
        if (path && files::fileExists(*path)) {
          platform::log::warn("files: cannot decode " + path->string() + "; it loads empty");
        }
        image = platform::Surface(width, height);
      }
      _imageRead(name, *image);
    });
  }
}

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

std::vector<std::uint8_t> FilesManager::encodeBlinks(const std::vector<BlinkVO>& blinks) {
  nlohmann::json list = nlohmann::json::array();
  for (const BlinkVO& blink : blinks) list.push_back(blink.toObject());
  std::string text;
  try {
    text = list.dump();
  } catch (const nlohmann::json::exception&) {
    return {};  // a layer name that is not valid UTF-8
  }
  if (text.size() > MAX_BLINKS_TEXT) return {};
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() + 2);
  bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
  bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::optional<std::vector<BlinkVO>> FilesManager::decodeBlinks(
    const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const std::size_t length = (std::size_t{bytes[0]} << 8) | bytes[1];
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
    for (const char* key : {"localX", "localY"}) {
      if (entry.contains(key) && !isNumber(entry, key)) return std::nullopt;
    }
    out.push_back(BlinkVO::fromObject(entry));
  }
  return out;
}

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

void FilesManager::loadSwf(std::string_view pictureName, SwfCallback callback) {
  const State& s = state();
  if (!s.context) return;
  std::string fileName(pictureName);
  fileName += ART_EXTENSION;
  if (!files::safeChildName(pictureName) || !files::safeChildName(fileName)) return;
  fs::path path = s.context->paths().assets / PICTURES_FOLDER / fileName;
  // Pictures the user imported have their art in the storage directory.
  if (!files::fileExists(path)) {
    const auto own = UserCatalogue(s.context->paths().data).artFile(pictureName);
    if (!own || !files::fileExists(*own)) return;
    path = *own;
  }
  _defer([path, callback = std::move(callback)] {
    auto document = std::make_shared<platform::SvgDocument>();
    if (!document->loadFile(path)) return;  // logged by the document
    const platform::ArtElement root = platform::ArtElement::firstGroupOf(document);
    if (!root.valid()) {
      platform::log::warn("files: " + path.string() + " has no art root");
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
