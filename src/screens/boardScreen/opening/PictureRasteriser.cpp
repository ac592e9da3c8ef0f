/*
 * Draws a picture's layers on a worker thread and hands them over one at a time. The constructor
 * starts draw, which gathers everything in one Result; the first take or document call moves that
 * Result from the future into result_, where later calls find it. All workers share one
 * process-wide hold flag, guarded by its mutex.
 */
#include "screens/boardScreen/opening/PictureRasteriser.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/art/ArtElement.h"
#include "platform/art/SvgDocument.h"
#include "utils/view/Layer.h"

namespace pimora {

namespace {

struct WorkerHold {
  std::mutex mutex;
  std::condition_variable released;
  bool held = false;
};

WorkerHold& workerHold() {
  static WorkerHold hold;
  return hold;
}

void waitWhileHeld() {
  WorkerHold& hold = workerHold();
  std::unique_lock lock(hold.mutex);
  hold.released.wait(lock, [&hold] { return !hold.held; });
}

}  // namespace

// launch::async starts the work on a thread of its own. The lambda owns its arguments and captures
// no this, so the worker reads no member of the object.
PictureRasteriser::PictureRasteriser(std::filesystem::path artFile, double width, double height,
                                     double k)
    : pending_(std::async(std::launch::async, [file = std::move(artFile), width, height, k] {
        waitWhileHeld();
        return draw(file, width, height, k);
      })) {}

void PictureRasteriser::holdWorkers(bool hold) {
  WorkerHold& state = workerHold();
  {
    // Changed under the mutex, so that a worker between testing the flag and going to sleep cannot
    // miss the change.
    const std::lock_guard lock(state.mutex);
    state.held = hold;
  }
  state.released.notify_all();
}

PictureRasteriser::~PictureRasteriser() {
  // valid() is false once result() has called get(). A worker that is still held keeps this
  // waiting until holdWorkers(false).
  if (pending_.valid()) pending_.wait();
}

PictureRasteriser::Result PictureRasteriser::draw(const std::filesystem::path& artFile,
                                                  double width, double height, double k) {
  Result result;
  auto document = std::make_shared<platform::SvgDocument>();
  if (!document->loadFile(artFile)) return result;
  // Set before the later checks, so document() still gives the parsed file when no layer could be
  // drawn.
  result.document = document;
  const platform::ArtElement content =
      platform::ArtElement::firstGroupOf(document).firstGroupChild();
  if (!content.valid()) return result;
  result.layout = PictureLayout::of(content.ownBounds(), width, height, k);
  if (!result.layout.valid()) return result;
  // The preview (child 0) and the regions (1 to N - 2); the last child makes no layer.
  const int layers = std::max(1, content.numChildren() - 1);
  // With 5 children this draws 0 to 3; with a single child, max keeps the preview.
  for (int i = 0; i < layers; ++i) {
    const platform::ArtElement element = content.childAt(i);
    const platform::Rect bounds = element.boundsInParent();
    Result::Entry entry;
    entry.width = result.layout.pixels(bounds.width);
    entry.height = result.layout.pixels(bounds.height);
    entry.raster = Layer::rasterise(element, entry.width, entry.height, result.layout.scale);
    result.layers.emplace(i, std::move(entry));
  }
  return result;
}

bool PictureRasteriser::ready() const {
  return result_.has_value() || !pending_.valid() ||
         pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

PictureRasteriser::Result& PictureRasteriser::result() {
  if (!result_) result_ = pending_.valid() ? pending_.get() : Result{};
  return *result_;
}

std::shared_ptr<const platform::SvgDocument> PictureRasteriser::document() {
  return result().document;
}

std::optional<LayerRaster> PictureRasteriser::take(int index, int width, int height,
                                                   const PictureLayout& layout) {
  result();
  // The scale and origin must match exactly. A refusal here or below leaves the raster in place
  // for a later call.
  if (result_->layout.scale != layout.scale || result_->layout.origin != layout.origin) {
    return std::nullopt;
  }
  const auto it = result_->layers.find(index);
  if (it == result_->layers.end() || it->second.width != width || it->second.height != height) {
    return std::nullopt;
  }
  // Moved out and erased, so a second take of the same child finds nothing.
  LayerRaster raster = std::move(it->second.raster);
  result_->layers.erase(it);
  return raster;
}

}  // namespace pimora
