// Frame cost of the app's screen hand-over: the base background, the old home
// screen and a new one sliding in over it, each with its rasterised Bkgn,
// composited at 720 x 1280 while the transition tweens run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "model/enum/References.h"
#include "model/vo/TransitionVO.h"
#include "platform/anim/Ease.h"
#include "platform/app/Context.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/services/Device.h"
#include "screens/homeScreen/HomeScreen.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/ScreensManager.h"
#include "utils/view/content/Intent.h"
#include "utils/view/enum/TransitionDirection.h"

#ifndef PIMORA_BENCH_ASSETS
#define PIMORA_BENCH_ASSETS "assets"
#endif

namespace {

using namespace pimora;
using platform::Size;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kTransitionFrames = 60;

struct TransitionScene {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "pimora-bench-transition";
  std::unique_ptr<platform::Context> context;
  platform::Renderer renderer;

  TransitionScene() {
    std::filesystem::create_directories(data);
    References::build();
    ScaleManager::setupScaleManager(kWidth, kHeight);
    auto device = std::make_unique<platform::FixedDevice>(Size{kWidth, kHeight},
                                                          platform::Rect{0, 0, kWidth, kHeight});
    context = std::make_unique<platform::Context>(platform::Paths{PIMORA_BENCH_ASSETS, data},
                                                  std::move(device), kWidth, kHeight);
    auto& stage = context->stage();
    auto ground =
        std::make_shared<platform::Bitmap>(platform::Surface::filled(kWidth, kHeight, 0xFF1E2C31));
    ground->setOpaque(true);
    stage.addChild(ground);
    ScreensManager::getInstance().init(&stage);
    ScreensManager::getInstance().addActivity(std::make_shared<HomeScreen>());
  }
  ~TransitionScene() {
    ScreensManager::resetForTests();
    context.reset();
    References::resetForTests();
    ScaleManager::resetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }

  /// Starts a forward hand-over from the active screen to a new home screen.
  void startHandOver() {
    auto owner = ScreensManager::getInstance().activeActivity();
    auto intent = std::make_shared<Intent>(
        owner.get(), "screens.homeScreen.HomeScreen",
        TransitionVO(TransitionDirection::RIGHT_TO_LEFT, platform::eases::quintInOut, 1, 0, 1),
        TransitionVO(TransitionDirection::NONE, platform::eases::quintInOut, 1, 0));
    ScreensManager::getInstance().startActivity(intent);
  }
};

/// One frame of a running transition: tweens advance, then the stage is composited.
void BM_ScreenTransitionFrame(benchmark::State& state) {
  TransitionScene scene;
  int frame = kTransitionFrames;
  for (auto _ : state) {
    if (frame == kTransitionFrames) {
      state.PauseTiming();  // building a screen rasterises its background once
      scene.context->scheduler().step(kFrameMs);
      scene.startHandOver();
      frame = 0;
      state.ResumeTiming();
    }
    scene.context->scheduler().step(kFrameMs);
    const auto& pixels = scene.renderer.renderStage(scene.context->stage());
    benchmark::DoNotOptimize(pixels.cairo());
    ++frame;
  }
  state.counters["screens"] = scene.context->stage().numChildren();
}

BENCHMARK(BM_ScreenTransitionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
