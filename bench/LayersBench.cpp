// The board's hot paths, each beside its reference in the same run:
// - BM_GrainStamp: a 6 x 6 grain stamped through a mask into a 720 x 1000 working surface
//   (the copy Layer::draw makes), against BM_GrainStampPixman, pixman_image_composite32 doing
//   the same composite over the same kept images;
// - BM_FillCount: a forced fill count of a 720 x 1280 region (Layer::getFilledPointsByPercent),
//   against BM_MemcpyReference, memcpy of one 720 x 1280 surface (3.7 MB, the memory limit);
// - BM_FillLayerByColor on a region the size of the stage, BM_MakeStamp, and BM_SavePicture /
//   BM_LoadPicture: saveContent and loadContent of a 12-region 720 x 1280 picture.

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/vo/ColorVO.h"
#include "model/vo/ContentVO.h"
#include "platform/app/Context.h"
#include "platform/core/Random.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SurfaceOps.h"
#include "platform/services/Device.h"
#include "screens/boardScreen/LayersManager.h"
#include "utils/managers/BlinksManager.h"
#include "utils/managers/FilesManager.h"
#include "utils/managers/ScaleManager.h"
#include "utils/view/Layer.h"

namespace {

using namespace pimora;
using platform::Surface;

constexpr int kStageW = 720;
constexpr int kStageH = 1280;
constexpr int kWorkingW = 720;
constexpr int kWorkingH = 1000;

// A 6 x 6 glitter grain: opaque core, half-transparent rim, clear corners.
Surface grain() {
  Surface g(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int dx = 2 * x - 5, dy = 2 * y - 5, d = dx * dx + dy * dy;
      g.setPixel(x, y, d <= 10 ? 0xFFFFD040 : d <= 26 ? 0x80FFE080 : 0);
    }
  }
  return g;
}

// A region's mask: an opaque disc with a soft ring, clear elsewhere.
Surface discMask(int w, int h) {
  Surface m(w, h);
  const double r = std::min(w, h) * 0.45;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - h / 2.0, d = std::sqrt(dx * dx + dy * dy);
      m.row(y)[x] = d < r ? 0xFF000000 : d < r + 1.5 ? 0x80000000 : 0;
    }
  }
  m.markDirty();
  return m;
}

// Grain positions spread over the working surface, some over its edges.
std::vector<std::pair<int, int>> positions() {
  platform::Random random(42);
  std::vector<std::pair<int, int>> p(4096);
  for (auto& [x, y] : p) {
    x = random.nextInt(kWorkingW + 6) - 3;
    y = random.nextInt(kWorkingH + 6) - 3;
  }
  return p;
}

void BM_GrainStamp(benchmark::State& state) {
  const Surface g = grain();
  const Surface mask = discMask(kWorkingW, kWorkingH);
  Surface working(kWorkingW, kWorkingH);
  const auto where = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = where[i++ & 4095];
    platform::copyOverMasked(g, working, x, y, mask);
  }
  benchmark::DoNotOptimize(working.row(0));
}
BENCHMARK(BM_GrainStamp);

// The same composite through pixman: clipped to the surfaces as copyOverMasked clips.
void BM_GrainStampPixman(benchmark::State& state) {
  const Surface g = grain();
  const Surface mask = discMask(kWorkingW, kWorkingH);
  Surface working(kWorkingW, kWorkingH);
  const auto where = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = where[i++ & 4095];
    g.flush();
    mask.flush();
    working.flush();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + 6, kWorkingW), y1 = std::min(y + 6, kWorkingH);
    if (x1 > x0 && y1 > y0) {
      pixman_image_composite32(PIXMAN_OP_OVER, g.pixman(), mask.pixman(), working.pixman(), x0 - x,
                               y0 - y, x0, y0, x0, y0, x1 - x0, y1 - y0);
    }
    working.markDirty();
  }
  benchmark::DoNotOptimize(working.row(0));
}
BENCHMARK(BM_GrainStampPixman);

// A board world for the layer benchmarks: a context on a 720 x 1280 stage with an app package
// and a storage directory under the temp folder.
class World {
 public:
  World() {
    root_ = std::filesystem::temp_directory_path() /
            ("pimora-layers-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "assets" / "art" / "pictures");
    std::filesystem::create_directories(root_ / "data");
    writePicture("stage1", 1);
    writePicture("bands12", 12);
    auto device = std::make_unique<platform::FixedDevice>(platform::Size{kStageW, kStageH},
                                                          platform::Rect{0, 0, kStageW, kStageH});
    context_ = std::make_unique<platform::Context>(
        platform::Paths{root_ / "assets", root_ / "data"}, std::move(device), kStageW, kStageH);
    ScaleManager::setupScaleManager(kStageW, kStageH);
    FilesManager::init(*context_);
  }
  ~World() {
    BlinksManager::dispose();
    context_.reset();
    FilesManager::resetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  platform::Context& context() { return *context_; }

  // A layers manager on the stage with the picture built.
  std::shared_ptr<LayersManager> board(const std::string& picture, int regions) {
    BlinksManager::generateBlinks(*context_, {0xFFFFFF});
    auto manager = std::make_shared<LayersManager>(*context_, kStageW, kStageH);
    context_->stage().addChild(manager);
    auto record = std::make_shared<ContentVO>();
    record->name = picture;
    ColorVOList palette;
    for (int c = 0; c < regions; ++c) {
      auto color = std::make_shared<ColorVO>();
      color->colors = {0xFF0000u + 0x1500u * c};
      palette.push_back(color);
    }
    record->setColorPalette(std::move(palette));
    manager->addVectorContent(record);
    context_->scheduler().step(16);
    return manager;
  }

  void drop(const std::shared_ptr<LayersManager>& manager) {
    context_->stage().removeChild(manager.get());
    BlinksManager::dispose();
  }

 private:
  // A 720 x 1280 picture: a white preview and `regions` horizontal bands, each region's
  // group spanning the whole picture (its layer is stage-sized, the worst case for files).
  void writePicture(const std::string& name, int regions) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"1280\">"
        << "<g id=\"root\"><g id=\"content\"><g><g><rect width=\"720\" height=\"1280\" "
           "fill=\"#ffffff\"/></g></g>";
    const double band = 1280.0 / regions;
    for (int i = 0; i < regions; ++i) {
      svg << "<g><path d=\"M0,0 h0.5 v0.5 h-0.5 Z M719.5,1279.5 h0.5 v0.5 h-0.5 Z M0," << i * band
          << " h720 v" << band << " h-720 Z\" fill=\"#808080\"/></g>";
    }
    svg << "<g/></g></g></svg>";
    std::ofstream(root_ / "assets" / "art" / "pictures" / (name + ".svg")) << svg.str();
  }

  std::filesystem::path root_;
  std::unique_ptr<platform::Context> context_;
};

void BM_FillCount(benchmark::State& state) {
  World world;
  // A stage-sized region filled with glitter.
  auto manager = world.board("stage1", 1);
  manager->setActiveLayer("1");
  manager->fillLayerByColor({0xFF0000, 0x00FF00}, false);
  const LayerPtr region = manager->activeLayer();
  double percent = 0;
  for (auto _ : state) percent = region->getFilledPointsByPercent(true);
  state.counters["percent"] = percent;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kStageW * kStageH * 4);
  world.drop(manager);
}
BENCHMARK(BM_FillCount)->Unit(benchmark::kMicrosecond);

void BM_MemcpyReference(benchmark::State& state) {
  const Surface src = Surface::filled(kStageW, kStageH, 0x80FFFFFF);
  Surface dst(kStageW, kStageH);
  const std::size_t bytes = static_cast<std::size_t>(src.stride()) * kStageH;
  for (auto _ : state) {
    std::memcpy(dst.row(0), src.row(0), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMicrosecond);

void BM_FillLayerByColor(benchmark::State& state) {
  World world;
  auto manager = world.board("stage1", 1);
  manager->setActiveLayer("1");
  const ColorList colors = {0xFF3355, 0xFF7799, 0xCC1133, 0xFFAACC};
  for (auto _ : state) {
    manager->fillLayerByColor(colors, true);
    state.PauseTiming();
    manager->activeLayer()->setBitmapData(Surface(kStageW, kStageH));
    manager->activeLayer()->removeBlinks("shape1");
    state.ResumeTiming();
  }
  world.drop(manager);
}
BENCHMARK(BM_FillLayerByColor)->Unit(benchmark::kMillisecond);

void BM_MakeStamp(benchmark::State& state) {
  World world;
  auto manager = world.board("bands12", 12);
  for (int c = 1; c <= 12; ++c) {
    manager->setActiveLayer(std::to_string(c));
    manager->fillLayerByColor({0xFF0000u + 0x1500u * c}, true);
  }
  for (auto _ : state) benchmark::DoNotOptimize(manager->makeStamp());
  world.drop(manager);
}
BENCHMARK(BM_MakeStamp)->Unit(benchmark::kMillisecond);

// A finished 12-region picture: every band filled with glitter, blinks on it.
std::shared_ptr<LayersManager> finishedPicture(World& world) {
  auto manager = world.board("bands12", 12);
  for (int c = 1; c <= 12; ++c) {
    manager->setActiveLayer(std::to_string(c));
    manager->fillLayerByColor({0xFF0000u + 0x1500u * c, 0x3366FF, 0xFFFFFF}, true);
  }
  return manager;
}

void BM_SavePicture(benchmark::State& state) {
  World world;
  auto manager = finishedPicture(world);
  for (auto _ : state) manager->saveContent();
  world.drop(manager);
}
BENCHMARK(BM_SavePicture)->Unit(benchmark::kMillisecond);

void BM_LoadPicture(benchmark::State& state) {
  World world;
  {
    auto saved = finishedPicture(world);
    saved->saveContent();
    world.drop(saved);
  }
  auto manager = world.board("bands12", 12);
  int loads = 0;
  platform::Connections connections;
  connections += manager->onAllImagesLoadCompleted().add([&] { ++loads; });
  for (auto _ : state) {
    manager->loadContent();
    while (loads == 0) world.context().scheduler().advanceTime(0);
    loads = 0;
    state.PauseTiming();
    for (const LayerContentVO& vo : manager->contentDatas()) {
      (void)vo;
    }
    manager->layer("blink")->removeBlinks("");
    for (int c = 1; c <= 12; ++c)
      manager->layer("blink")->removeBlinks("shape" + std::to_string(c));
    state.ResumeTiming();
  }
  world.drop(manager);
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

}  // namespace
