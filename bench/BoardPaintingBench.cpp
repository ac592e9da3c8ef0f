// Cost of a whole board frame while painting: the shipped picture with the most colour
// regions opened on a 720 x 1280 board, a stroke held in normal mode with the speed-up on,
// the finger circling over the active region. One iteration is one frame: the scheduler
// step (painting tick, emitters, particles in flight, landing copies through the mask,
// carriers and blinks twinkling, tweens) and the composition of the whole stage. The
// counters p50_ms and p99_ms are the median and 99th percentile of the frames of the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Pimora.h"
#include "model/enum/References.h"
#include "model/vo/ContentVO.h"
#include "platform/app/Context.h"
#include "platform/display/Renderer.h"
#include "platform/services/Device.h"
#include "screens/boardScreen/BoardScreen.h"
#include "screens/boardScreen/LayersManager.h"
#include "screens/boardScreen/model/enum/PaintingModes.h"
#include "support/AllocationCounter.h"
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
#define PIMORA_BENCH_ASSETS "assets"
#endif

namespace {

using namespace pimora;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr double kFrameMs = 1000.0 / 60.0;

/// The class name of the shipped picture with the most colours (read from the catalogue).
std::string pictureWithMostRegions() {
  std::string best;
  std::size_t most = 0;
  for (const ContentVOPtr& content : ContentManager::getContent()) {
    const std::size_t n = content->colorPalette().size();
    if (n > most) {
      most = n;
      best = content->className;
    }
  }
  return best;
}

/// A set pixel of the layer's mask nearest the centroid of all set pixels (layer coordinates).
platform::Point maskPointNearCentroid(const Layer& layer) {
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
      if (d < bestD) {
        bestD = d;
        best = {static_cast<double>(x), static_cast<double>(y)};
      }
    }
  }
  return best;
}

struct BoardScene {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "pimora-bench-board";
  std::unique_ptr<platform::Context> context;
  platform::Renderer renderer;
  std::shared_ptr<BoardScreen> board;
  platform::Point centre;
  double radius = 0;
  std::string picture;

  BoardScene() {
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::filesystem::create_directories(data);
    auto device = std::make_unique<platform::FixedDevice>(platform::Size{kWidth, kHeight},
                                                          platform::Rect{0, 0, kWidth, kHeight});
    context = std::make_unique<platform::Context>(platform::Paths{PIMORA_BENCH_ASSETS, data},
                                                  std::move(device), kWidth, kHeight);
    // Read the catalogue first to choose the picture, then start the app on it.
    ScaleManager::setupScaleManager(kWidth, kHeight);
    PaletteGenerator::setup(*context);
    ContentManager::loadData(*context);
    context->scheduler().step(0);
    picture = pictureWithMostRegions();
    ContentManager::resetForTests();
    PaletteGenerator::resetForTests();
    LocalStorageManager::getInstance().open(data, 0);
    LocalStorageManager::getInstance().setData(TutorialManager::IS_TUTORIAL_COMPLETED, true);
    LocalStorageManager::resetForTests();
    context->stage().addChild(std::make_shared<Pimora>(picture));
    for (int i = 0; i < 600 && !ready(); ++i) step();
    if (!board) return;
    board->boardModel().setPaintingMode(PaintingModes::NORMAL);
    LayerPtr region = board->layersManager()->activeLayer();
    const platform::Rect bounds = region->getBounds();
    // The finger circles over the set mask pixel nearest the mask's centroid, 240 base units
    // above it, so that the grains and the carriers land on the region.
    const platform::Point onMask = region->localToGlobal(maskPointNearCentroid(*region));
    centre = {onMask.x,
              onMask.y - BoardScreen::VIEW_FINDER_OFFSET * ScaleManager::contentScaleFactor()};
    radius = std::min(bounds.width, bounds.height) / 8;
    context->stage().dispatchPointer(platform::PointerPhase::Down, centre.x, centre.y);
    for (int i = 0; i < 20; ++i) step();  // the stroke starts 250 ms after the press
    board->boardModel().setSpeedUp(true);
  }
  ~BoardScene() {
    board.reset();
    context.reset();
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
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }

  bool ready() {
    if (!board) {
      for (const auto& child : ScreensManager::getInstance().screensContainer()->children()) {
        if (auto found = std::dynamic_pointer_cast<BoardScreen>(child)) board = found;
      }
    }
    return board && board->boardModel().canPaint() && !board->cover();
  }
  void step() {
    context->scheduler().step(kFrameMs);
    renderer.renderStage(context->stage());
  }
};

void BM_BoardPaintingFrame(benchmark::State& state) {
  BoardScene scene;
  if (!scene.board) {
    state.SkipWithError("the board did not open a picture");
    return;
  }
  std::vector<double> frames;
  frames.reserve(100000);
  std::uint64_t n = 0;
  // Allocations of the frames after the stroke's first second (the renderer's caches warm up).
  constexpr std::uint64_t kWarmUpFrames = 60;
  std::uint64_t allocationsAfterWarmUp = 0;
  std::uint64_t allocationsAtWarmUp = 0;
  for (auto _ : state) {
    if (n == kWarmUpFrames) allocationsAtWarmUp = pimora::test::allocationCount();
    // The finger circles once a second; the speed-up is renewed before its 30 s run out.
    const double angle = static_cast<double>(n % 60) / 60 * 2 * M_PI;
    if (n % 1200 == 0) scene.board->boardModel().setSpeedUp(true);
    const auto begin = std::chrono::steady_clock::now();
    scene.context->stage().dispatchPointer(platform::PointerPhase::Move,
                                           scene.centre.x + scene.radius * std::cos(angle),
                                           scene.centre.y + scene.radius * std::sin(angle));
    scene.context->scheduler().step(kFrameMs);
    const auto& pixels = scene.renderer.renderStage(scene.context->stage());
    benchmark::DoNotOptimize(pixels.cairo());
    const auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    ++n;
  }
  if (n > kWarmUpFrames) {
    allocationsAfterWarmUp = pimora::test::allocationCount() - allocationsAtWarmUp;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsAfterWarmUp) / static_cast<double>(n - kWarmUpFrames);
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  }
  state.counters["regions"] =
      static_cast<double>(scene.board->boardModel().contentVO()->colorPalette().size());
  state.counters["in_flight"] =
      static_cast<double>(scene.board->particleEmiter()->activeParticlesAnim().size());
  state.counters["blinks"] = static_cast<double>(BlinksManager::inUseCount());
}

BENCHMARK(BM_BoardPaintingFrame)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
