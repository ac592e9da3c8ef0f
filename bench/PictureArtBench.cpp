// What drawing a library picture's regions costs: the board draws every region's shape once
// when a picture opens. Shapes carry a mask that keeps glitter off the outlines; the pixel-art
// pictures have none and show the cost without it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/art/ArtLoader.h"
#include "utils/assets/PictureArt.h"

namespace {

void renderRegions(benchmark::State& state, const char* name) {
  pimora::PictureArt art;
  std::string error;
  if (!art.load(pimora::PictureArt::fileOf(PIMORA_BENCH_ASSETS, name), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const double scale = static_cast<double>(state.range(0)) / 100.0;
  for (auto _ : state) {
    for (int colour = 1; colour <= art.regionCount(); ++colour) {
      pimora::platform::Surface shape = art.renderArt(art.region(colour), scale);
      benchmark::DoNotOptimize(shape.row(0));
    }
  }
  state.counters["regions"] = art.regionCount();
}

void BM_RegionsCat(benchmark::State& state) { renderRegions(state, "Cat03"); }
void BM_RegionsMountains(benchmark::State& state) { renderRegions(state, "Mountains09"); }
void BM_RegionsHexagons(benchmark::State& state) { renderRegions(state, "Hexagons16"); }
void BM_RegionsPixelHeart(benchmark::State& state) { renderRegions(state, "PixelHeart13"); }

// Reading the art file: parsing, the id pass, and measuring every content child with librsvg.
void BM_LoadCat(benchmark::State& state) {
  const auto file = pimora::PictureArt::fileOf(PIMORA_BENCH_ASSETS, "Cat03");
  for (auto _ : state) {
    pimora::PictureArt art;
    std::string error;
    benchmark::DoNotOptimize(art.load(file, error));
  }
}

// The display tree the board builds from the same file.
void BM_DisplayTreeCat(benchmark::State& state) {
  const auto file = pimora::PictureArt::fileOf(PIMORA_BENCH_ASSETS, "Cat03");
  for (auto _ : state) {
    auto document = std::make_shared<pimora::platform::SvgDocument>();
    document->loadFile(file);
    benchmark::DoNotOptimize(pimora::platform::ArtLoader(document).loadArtRoot());
  }
}

BENCHMARK(BM_LoadCat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTreeCat)->Unit(benchmark::kMillisecond);

// Scale in percent: 100 is a 720-wide stage, 150 a 1080-wide one.
BENCHMARK(BM_RegionsCat)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsMountains)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsHexagons)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsPixelHeart)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
