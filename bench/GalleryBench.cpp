// Frame cost of the gallery while the grid is dragged: the home screen with the shipped
// catalogue at 720 x 1280, every thumbnail's image made once beforehand, the pointer moving
// 3 px a frame up and down the grid (visibility notices on every move), the stage composited
// each frame. A second case measures the frame of the idle gallery for comparison.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "model/enum/References.h"
#include "platform/app/Context.h"
#include "platform/display/Renderer.h"
#include "platform/services/Device.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/ContentManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/LanguageManager.h"
#include "utils/managers/LocalStorageManager.h"
#include "utils/managers/PaletteGenerator.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/ScreensManager.h"

#ifndef PIMORA_BENCH_ASSETS
// Used when the build sets no path. Being relative, it resolves against the directory the
// benchmark is started from.
#define PIMORA_BENCH_ASSETS "assets"
#endif

namespace {

using namespace pimora;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// About 16.67 ms of scheduler time passed to each step, however long the frame really takes to
// compute.
constexpr double kFrameMs = 1000.0 / 60.0;

// Builds the whole gallery in its constructor, so a benchmark that creates one before its loop
// keeps setup out of the timing. The managers are process-wide, so the destructor has to reset
// them before another case builds its own scene.
struct GalleryScene {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "pimora-bench-gallery";
  std::unique_ptr<platform::Context> context;
  platform::Renderer renderer;
  std::shared_ptr<HomeScreen> home;

  GalleryScene() {
    // The folder name is fixed, so files left by an interrupted run are removed before anything
    // reads them.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    References::build();
    ScaleManager::setupScaleManager(kWidth, kHeight);
    auto device = std::make_unique<platform::FixedDevice>(platform::Size{kWidth, kHeight},
                                                          platform::Rect{0, 0, kWidth, kHeight});
    context = std::make_unique<platform::Context>(platform::Paths{PIMORA_BENCH_ASSETS, data},
                                                  std::move(device), kWidth, kHeight);
    std::ifstream in(std::string(PIMORA_BENCH_ASSETS) + "/languages/en.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    LanguageManager::parse(xml.str());
    PaletteGenerator::setup(*context);
    FilesManager::init(*context);
    ContentManager::loadData(*context);
    context->scheduler().advanceTime(0);
    ScreensManager::getInstance().init(&context->stage());
    home = std::make_shared<HomeScreen>();
    ScreensManager::getInstance().addActivity(home);
    // Every thumbnail's image is made once: scroll through the grid and let the loads end.
    auto& grid = *home->thumbsManager();
    // Stops at 20 positions, 0 down to -3800, and runs the scheduler after each so that loads
    // started there can finish.
    for (int y = 0; y > -4000; y -= 200) {
      grid.setScrollPosition(y);
      context->scheduler().runFor(50);
    }
    grid.setScrollPosition(0);
    context->scheduler().runFor(50);
    // Draws once here so that first-render work stays out of the measured frames.
    renderer.renderStage(context->stage());
  }
  ~GalleryScene() {
    // The screen and its manager go before the context, because the manager was given a pointer to
    // the context's stage.
    home.reset();
    ScreensManager::resetForTests();
    context.reset();
    ContentManager::resetForTests();
    FilesManager::resetForTests();
    LanguageManager::resetForTests();
    LocalStorageManager::resetForTests();
    PaletteGenerator::resetForTests();
    References::resetForTests();
    ScaleManager::resetForTests();
    std::error_code ignored;
    // The error_code overload keeps a failed delete from throwing out of the destructor, which
    // would end the process.
    std::filesystem::remove_all(data, ignored);
  }
};

void BM_GalleryDragFrame(benchmark::State& state) {
  GalleryScene scene;
  auto& stage = scene.context->stage();
  double y = 900;
  double step = -3;
  // Pressed once before the loop, so every timed move belongs to the same drag.
  stage.dispatchPointer(platform::PointerPhase::Down, 200, y);
  for (auto _ : state) {
    y += step;
    // Turns just past each limit: 300 is still allowed, 297 flips the step to +3, and the next
    // frame is back at 300, so it can't flip twice in a row.
    if (y < 300 || y > 900) step = -step;
    scene.context->scheduler().step(kFrameMs);
    // Sent after the scheduler step and before the render, so its immediate effects are drawn in
    // this frame and scheduled work waits for the next.
    stage.dispatchPointer(platform::PointerPhase::Move, 200, y);
    const auto& pixels = scene.renderer.renderStage(stage);
    benchmark::DoNotOptimize(pixels.cairo());
  }
  stage.dispatchPointer(platform::PointerPhase::Up, 200, y);
  state.counters["thumbs"] = static_cast<double>(scene.home->thumbsManager()->thumbs().size());
}

// Runs the same step and render without pointer events, so the difference from the drag case is
// the cost of the moves and what they set off.
void BM_GalleryIdleFrame(benchmark::State& state) {
  GalleryScene scene;
  for (auto _ : state) {
    scene.context->scheduler().step(kFrameMs);
    const auto& pixels = scene.renderer.renderStage(scene.context->stage());
    benchmark::DoNotOptimize(pixels.cairo());
  }
}

BENCHMARK(BM_GalleryDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryIdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
