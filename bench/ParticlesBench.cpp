// Cost of one painting frame of glitter in normal mode with the speed-up: the particle
// emitter asked for 30 grains a frame from its pool of 150 (the board's numbers), every grain
// in flight advanced, and every landed grain stamped into a full-screen layer through the
// layer's mask. A grain flies about seven frames, so the pool runs dry and about 21 grains
// are emitted and land a frame, not 30: "landed_per_frame" says how many. One iteration
// paints for 10 seconds of virtual time (600 frames at 60 a second); "frame" is the cost per
// frame and "allocs_per_frame" counts every allocation per frame (the C libraries' too)
// after the stroke's first second; "allocs_first_second" counts those of that first second,
// when the board's child list grows to hold the grains in flight. The rendered case composes
// the board under the glitter too: an opaque picture and the layer the grains land in.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Context.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/services/Device.h"
#include "screens/boardScreen/emiters/ParticlesEmiter.h"
#include "support/AllocationCounter.h"
#include "utils/managers/ScaleManager.h"

// --- The painting frame ---------------------------------------------------------------------

namespace {

using pimora::ColorsArray;
using pimora::ParticlesEmiter;
using pimora::ScaleManager;
namespace platform = pimora::platform;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFramesPerStroke = 600;  // 10 seconds
constexpr unsigned kPool = 150;
constexpr double kRequestedPerFrame = 30;  // trunc(8 x 3.8); the pool lets ~21 fly
constexpr double kParticleSize = 6;

/// A board: a context on a fixed 720 x 1280 device, a picture layer with its mask, and the
/// particle emitter above it, whose grains are stamped into the layer where they land.
struct PaintingBoard {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("pimora-particles-bench-" + std::to_string(::getpid()));
  std::unique_ptr<platform::Context> context;
  platform::ContainerPtr board = std::make_shared<platform::Container>();
  std::shared_ptr<ParticlesEmiter> emitter = std::make_shared<ParticlesEmiter>();
  std::shared_ptr<platform::Bitmap> picture =
      std::make_shared<platform::Bitmap>(platform::Surface::filled(kWidth, kHeight, 0xFFF4EEE2));
  std::shared_ptr<platform::Bitmap> region =
      std::make_shared<platform::Bitmap>(platform::Surface(kWidth, kHeight));
  platform::Surface& layer = region->surface();
  platform::Surface mask = platform::Surface::filled(kWidth, kHeight, 0xFFFFFFFF);
  platform::Renderer renderer;
  std::uint64_t landed = 0;
  int frame = 0;

  PaintingBoard() {
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::create_directories(dir / "data");
    ScaleManager::setupScaleManager(kWidth, kHeight);
    const platform::Size screen{kWidth, kHeight};
    context = std::make_unique<platform::Context>(
        platform::Paths{dir / "assets", dir / "data"},
        std::make_unique<platform::FixedDevice>(screen, platform::Rect{0, 0, kWidth, kHeight}),
        kWidth, kHeight, 7);
    context->stage().addChild(board);
    // The board under the glitter: the picture, then the region the grains land in.
    picture->setOpaque(true);
    board->addChild(picture);
    board->addChild(region);
    board->addChild(emitter);
    emitter->setNumberParticlesGeneratedByOnceClick(kRequestedPerFrame);
    emitter->setDeadParticleCallback([this](const platform::Surface& image, platform::Point p) {
      platform::copyOverMasked(image, layer, static_cast<int>(p.x), static_cast<int>(p.y), mask);
      region->invalidate();
      ++landed;
    });
    ColorsArray shades;
    for (std::uint32_t i = 0; i < 21; ++i) shades.push_back(0xFB72A9 - i * 0x030201);
    emitter->generateParticles(shades, kParticleSize, kPool);
  }

  ~PaintingBoard() {
    context.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  /// One frame of the stroke: the finger moves, the emitter is asked, the frame ticks.
  void paintFrame() {
    const double t = frame * kFrameMs / 1000;
    emitter->setPosition(360 + 250 * std::sin(t * 1.3), 500 + 300 * std::sin(t * 0.7));
    emitter->addParticlesOnBoard();
    context->scheduler().step(kFrameMs);
    ++frame;
  }
};

/// Runs strokes of 600 frames, `render` also composing the stage into a frame each time.
void paint(benchmark::State& state, bool render) {
  PaintingBoard scene;
  const std::uint64_t allocationsAtStart = pimora::test::allocationCount();
  for (int i = 0; i < 60; ++i) {  // the stroke's first second
    scene.paintFrame();
    if (render) benchmark::DoNotOptimize(scene.renderer.renderStage(scene.context->stage()));
  }
  // The first second grows the board's child list and the renderer's buffers once.
  state.counters["allocs_first_second"] =
      static_cast<double>(pimora::test::allocationCount() - allocationsAtStart);
  const std::uint64_t landedBefore = scene.landed;
  const std::uint64_t allocationsBefore = pimora::test::allocationCount();
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerStroke; ++i) {
      scene.paintFrame();
      if (render) benchmark::DoNotOptimize(scene.renderer.renderStage(scene.context->stage()));
    }
    benchmark::ClobberMemory();
  }
  const std::uint64_t allocations = pimora::test::allocationCount() - allocationsBefore;
  const double frames = static_cast<double>(state.iterations()) * kFramesPerStroke;
  state.counters["frame"] =
      benchmark::Counter(kFramesPerStroke, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["landed_per_frame"] = static_cast<double>(scene.landed - landedBefore) / frames;
  state.counters["in_flight"] = static_cast<double>(scene.emitter->activeParticlesAnim().size());
}

/// The emitter's own work: emit, advance, land and stamp.
void BM_ParticlesPaintingFrame(benchmark::State& state) { paint(state, false); }
/// The same frame composed onto the screen as well.
void BM_ParticlesPaintingFrameRendered(benchmark::State& state) { paint(state, true); }

BENCHMARK(BM_ParticlesPaintingFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticlesPaintingFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
