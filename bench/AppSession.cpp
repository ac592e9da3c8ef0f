/*
 * Drives the whole app without a window for the benchmarks: it builds a context over a scratch
 * data folder, feeds pointer events to the stage and advances the app one fixed frame at a time.
 * The app's managers are process-wide singletons, so only one session may live at a time, and the
 * catalogue lookup has to finish before a session starts. Screens are found through ScreensManager
 * on each call, not cached. A stroke runs as startStroke, then strokeMove and frame in turn, then
 * endStroke, all sharing the centre and radius that startStroke works out.
 */
#include "AppSession.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Pimora.h"
#include "model/enum/References.h"
#include "model/vo/ContentVO.h"
#include "platform/services/Device.h"
#include "screens/boardScreen/BoardScreen.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "screens/homeScreen/HomeScreen.h"
#include "screens/homeScreen/components/thumbs/ThumbButton.h"
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/managers/SoundsManager.h"
#include "utils/managers/TutorialManager.h"
#include "utils/view/Layer.h"
#include "utils/view/ScreensManager.h"

#ifndef PIMORA_BENCH_ASSETS
// Relative fallback: without a definition from the build, the benchmarks must run from the
// directory that holds this folder.
#define PIMORA_BENCH_ASSETS "assets"
#endif

namespace pimora::bench {

namespace {

// Called once the context is gone, so that the next session in the same process starts from fresh
// managers.
void resetSingletons() {
  ScreensManager::resetForTests();
  References::resetForTests();
  ScaleManager::resetForTests();
  LanguageManager::resetForTests();
  ContentManager::resetForTests();
  LocalStorageManager::resetForTests();
  PaletteGenerator::resetForTests();
  BlinksManager::resetForTests();
  TutorialManager::resetForTests();
  FilesManager::resetForTests();
  SoundsManager::resetForTests();
}

/// A set pixel of the layer's mask nearest the centroid of all set pixels (layer coordinates).
platform::Point maskPointNearCentroid(const Layer& layer) {
  // Two passes: the first averages the set pixels, the second finds the set pixel closest to that
  // average, because the centroid of a ring or a bent shape can lie off the mask. With pixels set
  // at x = 0, 1 and 8 of one row, the centroid is 3 and the result is x = 1. A missing or empty
  // mask gives the origin.
  const platform::Surface* mask = layer.maskBmd();
  if (mask == nullptr) return {};
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < mask->height(); ++y) {
    for (int x = 0; x < mask->width(); ++x) {
      if ((mask->getPixel(x, y) >> 24) != 0) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  if (n == 0) return {};
  const double cx = sx / n, cy = sy / n;
  platform::Point best{cx, cy};
  double bestD = 1e300;
  for (int y = 0; y < mask->height(); ++y) {
    for (int x = 0; x < mask->width(); ++x) {
      if ((mask->getPixel(x, y) >> 24) == 0) continue;
      const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      // Strictly less, so among equally near pixels the first in row order wins.
      if (d < bestD) {
        bestD = d;
        best = {static_cast<double>(x), static_cast<double>(y)};
      }
    }
  }
  return best;
}

}  // namespace

// Only differences between two readings on the same thread mean anything; time spent asleep or in
// other threads is not counted.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Reorders the caller's list, so anything that depends on frame order must be read first. An empty
// list gives zeros.
FrameTimes summarise(std::vector<double>& framesMs) {
  FrameTimes out;
  if (framesMs.empty()) return out;
  std::sort(framesMs.begin(), framesMs.end());
  const std::size_t n = framesMs.size();
  // With an even count this is the upper of the two middle values: index 2 of 4.
  out.median = framesMs[n / 2];
  // Nearest rank, rounded up: 200 frames give (19800 + 99) / 100 - 1 = 197, the 198th value, and a
  // single frame gives index 0.
  out.p99 = framesMs[std::min(n - 1, (n * 99 + 99) / 100 - 1)];
  out.worst = framesMs.back();
  return out;
}

AppSession::AppSession(int width, int height, const std::string& openPicture)
    : width_(width),
      height_(height),
      data_(std::filesystem::temp_directory_path() /
            ("pimora-bench-app-" + std::to_string(::getpid()))) {
  // A folder left by an earlier process with the same id would bring saved work into this run.
  std::error_code ignored;
  std::filesystem::remove_all(data_, ignored);
  std::filesystem::create_directories(data_);
  auto device =
      std::make_unique<platform::FixedDevice>(platform::Size{double(width), double(height)},
                                              platform::Rect{0, 0, double(width), double(height)});
  context_ = std::make_unique<platform::Context>(platform::Paths{PIMORA_BENCH_ASSETS, data_},
                                                 std::move(device), width, height);
  // The tutorial would hold the first stroke back; a returning user has seen it.
  LocalStorageManager::getInstance().open(data_, 0);
  LocalStorageManager::getInstance().setData(TutorialManager::IS_TUTORIAL_COMPLETED, true);
  // That instance served only to write the flag; the app starts with a new one.
  LocalStorageManager::resetForTests();
  if (openPicture.empty()) {
    context_->stage().addChild(std::make_shared<Pimora>());
  } else {
    context_->stage().addChild(std::make_shared<Pimora>(openPicture));
  }
  // The outcome is not reported here: if the frame limit runs out, the session still exists, so
  // callers check boardPaintable() or gallery() themselves.
  runUntil([this] { return settled() && (gallery() != nullptr || boardPaintable()); });
}

AppSession::~AppSession() {
  // The stage and the app on it go first, while the singletons and the data folder still exist.
  context_.reset();
  resetSingletons();
  std::error_code ignored;
  std::filesystem::remove_all(data_, ignored);
}

double AppSession::frame() {
  const auto wallBegin = std::chrono::steady_clock::now();
  const double begin = threadCpuMs();
  // App time moves by a fixed step however long the frame really takes, so runs see the same
  // timeline. Stepping before rendering makes the picture show this step's changes.
  context_->scheduler().step(kFrameMs);
  renderer_.renderStage(context_->stage());
  pixelsDrawn_ += renderer_.pixelsDrawn();
  const double cpu = threadCpuMs() - begin;
  lastWallMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBegin)
          .count();
  return cpu;
}

// The condition is tested before each frame, so none runs if it already holds, and once more after
// the last, so success on the final frame counts. The default 1200 frames are 20 s of app time.
bool AppSession::runUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    frame();
  }
  return done();
}

std::shared_ptr<BoardScreen> AppSession::board() const {
  // The cast gives null when another kind of screen, or none, is active.
  return std::dynamic_pointer_cast<BoardScreen>(ScreensManager::getInstance().activeActivity());
}

std::shared_ptr<HomeScreen> AppSession::gallery() const {
  return std::dynamic_pointer_cast<HomeScreen>(ScreensManager::getInstance().activeActivity());
}

bool AppSession::settled() const {
  const auto active = ScreensManager::getInstance().activeActivity();
  const auto& screens = ScreensManager::getInstance().screensContainer();
  return active && active->transitionInCompleted() && screens && screens->numChildren() == 1;
}

bool AppSession::boardPaintable() const {
  const auto b = board();
  // The order matters: the board's model is consulted only after the board reports that it is set
  // up.
  return b && b->setUp() && b->boardModel().canPaint() && !b->cover();
}

// Must not be called while a session is alive, since it resets the singletons that session uses.
// Palette size stands for the number of regions; a tie keeps the earlier picture, and the result
// is empty if no picture has colours.
std::string AppSession::pictureWithMostRegions() {
  // The catalogue is read in a context of its own, then forgotten.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("pimora-bench-catalogue-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  auto device = std::make_unique<platform::FixedDevice>(platform::Size{720, 1280},
                                                        platform::Rect{0, 0, 720, 1280});
  auto context = std::make_unique<platform::Context>(platform::Paths{PIMORA_BENCH_ASSETS, scratch},
                                                     std::move(device), 720, 1280);
  ScaleManager::setupScaleManager(720, 1280);
  PaletteGenerator::setup(*context);
  ContentManager::loadData(*context);
  context->scheduler().step(0);
  std::string best;
  std::size_t most = 0;
  for (const ContentVOPtr& content : ContentManager::getContent()) {
    const std::size_t n = content->colorPalette().size();
    if (n > most) {
      most = n;
      best = content->className;
    }
  }
  context.reset();
  resetSingletons();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return best;
}

std::shared_ptr<ThumbButton> AppSession::thumbOf(const std::string& className) const {
  const auto home = gallery();
  if (!home || !home->thumbsManager()) return nullptr;
  for (const auto& thumb : home->thumbsManager()->thumbs()) {
    if (thumb->contentVO() && thumb->contentVO()->className == className) return thumb;
  }
  return nullptr;
}

void AppSession::tap(const platform::DisplayObject& node) {
  const platform::Rect box = node.getBounds();
  const platform::Point middle{box.x + box.width / 2, box.y + box.height / 2};
  // Both events go out with no frame between them, so app time does not move during the press.
  context_->stage().dispatchPointer(platform::PointerPhase::Down, middle.x, middle.y);
  context_->stage().dispatchPointer(platform::PointerPhase::Up, middle.x, middle.y);
}

// Without a board or an active region it returns before the press, leaving the centre and radius
// as they were.
void AppSession::startStroke() {
  const auto b = board();
  if (!b) return;
  b->boardModel().setPaintingMode(PaintingModes::NORMAL);
  const LayerPtr region = b->layersManager()->activeLayer();
  if (!region) return;
  const platform::Rect bounds = region->getBounds();
  // The finger circles over the set mask pixel nearest the mask's centroid, the viewfinder's
  // distance above it, so that the grains and the carriers land on the region.
  const platform::Point onMask = region->localToGlobal(maskPointNearCentroid(*region));
  strokeCentre_ = {onMask.x,
                   onMask.y - BoardScreen::VIEW_FINDER_OFFSET * ScaleManager::contentScaleFactor()};
  // An eighth of the shorter side keeps the circle small: bounds of 400 x 240 give a radius of 30.
  strokeRadius_ = std::min(bounds.width, bounds.height) / 8;
  context_->stage().dispatchPointer(platform::PointerPhase::Down, strokeCentre_.x, strokeCentre_.y);
  // 20 frames of 16.7 ms make about 333 ms, comfortably past the wait.
  for (int i = 0; i < 20; ++i) frame();  // the stroke starts 250 ms after the press
  b->boardModel().setSpeedUp(true);
}

// Sends only the pointer event; the caller runs the frame. n = 15 gives a quarter turn, directly
// below the centre, and n = 60 is back at the start.
void AppSession::strokeMove(std::uint64_t n) {
  const double angle = static_cast<double>(n % 60) / 60 * 2 * M_PI;
  // Every 1200 frames is every 20 s of app time, and n = 0 counts too.
  if (n % 1200 == 0) {
    if (const auto b = board()) b->boardModel().setSpeedUp(true);  // renewed before it ends
  }
  context_->stage().dispatchPointer(platform::PointerPhase::Move,
                                    strokeCentre_.x + strokeRadius_ * std::cos(angle),
                                    strokeCentre_.y + strokeRadius_ * std::sin(angle));
}

void AppSession::endStroke() {
  // Releases at the circle's centre, not at the last moved position.
  context_->stage().dispatchPointer(platform::PointerPhase::Up, strokeCentre_.x, strokeCentre_.y);
}

}  // namespace pimora::bench
