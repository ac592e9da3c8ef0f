// Frame cost of the compositor on the app's commonest busy frame: one screen
// sliding in over another, both full-screen pictures clipped to the stage.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace {

using pimora::platform::Bitmap;
using pimora::platform::Container;
using pimora::platform::ContainerPtr;
using pimora::platform::Rect;
using pimora::platform::Renderer;
using pimora::platform::Stage;
using pimora::platform::StagePtr;
using pimora::platform::Surface;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr std::uint32_t kGround = 0xFF1E2C31;

/// A soft full-screen picture: a vertical gradient with faint discs.
Surface screenPicture(double hue) {
  Surface surface(kWidth, kHeight);
  cairo_t* cr = cairo_create(surface.cairo());
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.12, 0.17 + hue * 0.2, 0.19);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.05, 0.15, 0.2 + hue * 0.3);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  for (int i = 0; i < 24; ++i) {
    const double x = std::fmod(97.0 * i + 300 * hue, kWidth);
    const double y = std::fmod(211.0 * i, kHeight);
    cairo_arc(cr, x, y, 30 + (i % 5) * 25, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.3, 0.8, 0.82, 0.12 + (i % 3) * 0.05);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  surface.flush();
  return surface;
}

/// The stage: the base ground, screen A in place and screen B sliding in.
struct SlideScene {
  StagePtr stage = Stage::create(kWidth, kHeight);
  ContainerPtr screenB;
  Renderer renderer;

  explicit SlideScene(bool opaque) {
    auto ground = std::make_shared<Bitmap>(Surface::filled(kWidth, kHeight, kGround));
    ground->setOpaque(opaque);
    stage->addChild(ground);
    stage->addChild(screen(0.2, opaque));
    screenB = screen(0.8, opaque);
    stage->addChild(screenB);
  }

  static ContainerPtr screen(double hue, bool opaque) {
    auto container = std::make_shared<Container>();
    container->setClipRect(Rect{0, 0, kWidth, kHeight});
    auto picture = std::make_shared<Bitmap>(screenPicture(hue));
    picture->setOpaque(opaque);
    container->addChild(picture);
    return container;
  }
};

/// Renders frames with screen B at the positions `place(step)` gives.
template <typename Place>
void slide(benchmark::State& state, bool opaque, Place place) {
  SlideScene scene(opaque);
  constexpr int kSteps = 97;
  int step = 0;
  for (auto _ : state) {
    scene.screenB->setX(place(step % kSteps, kSteps));
    const Surface& frame = scene.renderer.renderStage(*scene.stage, kGround);
    benchmark::DoNotOptimize(frame.cairo());
    ++step;
  }
  state.counters["x_last"] = scene.screenB->x();
}

/// x = 720 (1 - t), t in (0, 1): fractional positions, as an eased tween gives.
double fractional(int step, int steps) { return kWidth * (1 - (step + 0.37) / steps); }
double whole(int step, int steps) { return std::round(fractional(step, steps)); }

void BM_SlideFractional(benchmark::State& state) { slide(state, true, fractional); }
void BM_SlideInteger(benchmark::State& state) { slide(state, true, whole); }
/// The same frame without the opaque hint: every picture is blended.
void BM_SlideFractionalBlended(benchmark::State& state) { slide(state, false, fractional); }

BENCHMARK(BM_SlideFractional)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideInteger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideFractionalBlended)->Unit(benchmark::kMillisecond);

}  // namespace
