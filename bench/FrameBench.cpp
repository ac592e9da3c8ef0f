// Whole frames of the app, each beside its reference in the same run:
//
// - BM_FrameCopyReference: memcpy of one frame of the size (the yardstick; compare the
//   others to it as ratios, since the machine's speed varies from run to run).
// - BM_BoardPaintingFrame: the shipped picture with the most colour regions on the board,
//   a stroke held in normal mode with the speed-up on, the finger circling over the active
//   region. One iteration is one frame: the scheduler step (painting tick, emitters,
//   particles in flight, landing copies through the mask, carriers and blinks twinkling,
//   tweens) and the composition of the whole stage. mallocs_per_frame counts every
//   allocation of the frames after the stroke's first second, the C libraries' included.
// - BM_BoardIdleFrame: the same board after the stroke, with nothing happening but the
//   blinks twinkling and the active region's pulse, composed through the real renderer.
// - BM_OpenPictureWorstFrame: the longest frame from the tap on a thumbnail in the gallery
//   to the first frame in which the board takes a stroke, with the real catalogue, strings
//   and saved work of the picture. The iteration's time is that worst frame (CPU time);
//   worst_wall_ms is the longest in wall-clock time, waits for worker threads included;
//   first_open_worst_ms the longest CPU frame of the session's first opening (which also
//   reads the board's own art for the first time, and has no saved work yet).
// - BM_TransitionFrame: each frame of the hand-over from the board (a painted picture) to
//   the gallery with its real thumbnails, or from a tap in the gallery to the board slid in.
//   gallery_build_ms is the longest of the frames in which the gallery was built.
//
// Frame times are CPU time of the benchmark's thread; p50_ms, p99_ms and worst_ms are over
// every timed frame of the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AppSession.h"
#include "model/vo/ContentVO.h"
#include "screens/boardScreen/BoardScreen.h"
#include "screens/boardScreen/model/BoardModel.h"
#include "screens/homeScreen/HomeScreen.h"
#include "screens/homeScreen/components/thumbs/ThumbButton.h"
#include "screens/homeScreen/components/thumbs/ThumbsManager.h"
#include "support/AllocationCounter.h"
#include "utils/managers/BlinksManager.h"

namespace {

using pimora::bench::AppSession;
using pimora::bench::FrameTimes;

void reportFrames(benchmark::State& state, std::vector<double>& framesMs) {
  const std::size_t n = framesMs.size();
  const FrameTimes t = pimora::bench::summarise(framesMs);
  state.counters["p50_ms"] = t.median;
  state.counters["p99_ms"] = t.p99;
  state.counters["worst_ms"] = t.worst;
  state.counters["frames"] = static_cast<double>(n);
}

/// pixels_per_frame: the share of the stage drawn again in an average frame (1 = all of it).
void reportPixels(benchmark::State& state, const AppSession& session, std::int64_t before,
                  std::size_t frames) {
  const double stage = static_cast<double>(session.width()) * session.height();
  state.counters["pixels_per_frame"] = static_cast<double>(session.pixelsDrawn() - before) /
                                       stage / static_cast<double>(std::max<std::size_t>(1, frames));
}

bool countingEveryMalloc(benchmark::State& state) {
  const std::uint64_t before = pimora::test::allocationCount();
  void* block = std::malloc(64);
  benchmark::DoNotOptimize(block);
  std::free(block);
  if (pimora::test::countsCAllocations() && pimora::test::allocationCount() > before) return true;
  state.SkipWithError("this build does not count the C libraries' allocations");
  return false;
}

// --- The reference ---------------------------------------------------------------------------

void BM_FrameCopyReference(benchmark::State& state, int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::vector<std::uint32_t> from(bytes / 4, 0xFF1E2C31u);
  std::vector<std::uint32_t> to(bytes / 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- Painting and idle ----------------------------------------------------------------------

/// The board opened on the picture with the most regions, the tutorial done.
std::unique_ptr<AppSession> openBoard(benchmark::State& state, int width, int height) {
  auto session = std::make_unique<AppSession>(width, height, AppSession::pictureWithMostRegions());
  if (!session->boardPaintable()) {
    state.SkipWithError("the board did not open a picture");
    return nullptr;
  }
  return session;
}

void BM_BoardPaintingFrame(benchmark::State& state, int width, int height) {
  if (!countingEveryMalloc(state)) return;
  auto session = openBoard(state, width, height);
  if (!session) return;
  session->startStroke();
  // The stroke's first second fills the pools and warms the renderer's caches.
  constexpr std::uint64_t kWarmUpFrames = 60;
  std::uint64_t n = 0;
  for (; n < kWarmUpFrames; ++n) {
    session->strokeMove(n);
    session->frame();
  }
  std::vector<double> frames;
  frames.reserve(1 << 20);
  const std::uint64_t mallocsBefore = pimora::test::allocationCount();
  const std::int64_t pixelsBefore = session->pixelsDrawn();
  for (auto _ : state) {
    session->strokeMove(n++);
    frames.push_back(session->frame());
  }
  const std::uint64_t mallocs = pimora::test::allocationCount() - mallocsBefore;
  reportPixels(state, *session, pixelsBefore, frames.size());
  state.counters["mallocs_per_frame"] =
      static_cast<double>(mallocs) / static_cast<double>(std::max<std::size_t>(1, frames.size()));
  const auto board = session->board();
  state.counters["regions"] =
      static_cast<double>(board->boardModel().contentVO()->colorPalette().size());
  state.counters["in_flight"] =
      static_cast<double>(board->particleEmiter()->activeParticlesAnim().size());
  state.counters["blinks"] = static_cast<double>(pimora::BlinksManager::inUseCount());
  reportFrames(state, frames);
}

void BM_BoardIdleFrame(benchmark::State& state, int width, int height) {
  if (!countingEveryMalloc(state)) return;
  auto session = openBoard(state, width, height);
  if (!session) return;
  // Blinks to twinkle: five seconds of painting, then three for the glitter to settle.
  session->startStroke();
  for (std::uint64_t n = 0; n < 300; ++n) {
    session->strokeMove(n);
    session->frame();
  }
  session->endStroke();
  for (int i = 0; i < 180; ++i) session->frame();
  std::vector<double> frames;
  frames.reserve(1 << 20);
  const std::uint64_t mallocsBefore = pimora::test::allocationCount();
  const std::int64_t pixelsBefore = session->pixelsDrawn();
  for (auto _ : state) frames.push_back(session->frame());
  // Read before any counter is set: setting one allocates.
  const std::uint64_t mallocs = pimora::test::allocationCount() - mallocsBefore;
  reportPixels(state, *session, pixelsBefore, frames.size());
  state.counters["mallocs_per_frame"] =
      static_cast<double>(mallocs) / static_cast<double>(std::max<std::size_t>(1, frames.size()));
  state.counters["blinks"] = static_cast<double>(pimora::BlinksManager::inUseCount());
  reportFrames(state, frames);
}

// --- Opening a picture and the hand-overs -----------------------------------------------------

/// The gallery's thumbnail to open: the picture with the most regions when its thumbnail is
/// on screen, else the first thumbnail.
std::shared_ptr<pimora::ThumbButton> thumbToOpen(AppSession& session, const std::string& best) {
  if (auto thumb = session.thumbOf(best)) {
    const pimora::platform::Rect box = thumb->getBounds();
    if (box.y >= 0 && box.bottom() <= session.height()) return thumb;
  }
  const auto home = session.gallery();
  if (!home || !home->thumbsManager() || home->thumbsManager()->thumbs().empty()) return nullptr;
  return home->thumbsManager()->thumbs().front();
}

/// The gallery with saved work for the picture it will open: the picture opened once, two
/// seconds painted and saved by going back.
struct GalleryWithWork {
  std::unique_ptr<AppSession> session;
  std::string picture;
  /// The longest frame of the session's first opening (nothing drawn or read before it).
  double firstOpenWorstMs = 0;

  GalleryWithWork(benchmark::State& state, int width, int height) {
    const std::string best = AppSession::pictureWithMostRegions();
    session = std::make_unique<AppSession>(width, height);
    const auto thumb = thumbToOpen(*session, best);
    if (!thumb) {
      state.SkipWithError("the gallery shows no thumbnail");
      return;
    }
    picture = thumb->contentVO()->className;
    std::vector<double> first;
    const bool opened = open(&first);
    firstOpenWorstMs = pimora::bench::summarise(first).worst;
    if (!opened) {
      state.SkipWithError("the board did not open the picture");
      return;
    }
    session->startStroke();
    for (std::uint64_t n = 0; n < 120; ++n) {
      session->strokeMove(n);
      session->frame();
    }
    session->endStroke();
    if (!back()) state.SkipWithError("the board did not go back to the gallery");
  }

  /// Taps the picture's thumbnail and runs until the board takes strokes; the frames' times
  /// go to `frames` when given.
  bool open(std::vector<double>* frames = nullptr, double* worstWallMs = nullptr) {
    const auto thumb = session->thumbOf(picture);
    if (!thumb) return false;
    session->tap(*thumb);
    for (int i = 0; i < 1200 && !session->boardPaintable(); ++i) {
      const double ms = session->frame();
      if (frames) frames->push_back(ms);
      if (worstWallMs) *worstWallMs = std::max(*worstWallMs, session->lastFrameWallMs());
    }
    return session->boardPaintable();
  }
  /// Goes back from the board and runs until the gallery has slid in; `buildMs` gets the
  /// longest of this and its earlier values and the frame that built the gallery.
  bool back(std::vector<double>* frames = nullptr, double* buildMs = nullptr) {
    const auto board = session->board();
    if (!board) return false;
    board->back();
    for (int i = 0; i < 1200 && !(session->gallery() && session->settled()); ++i) {
      const bool built = session->gallery() != nullptr;
      const double ms = session->frame();
      if (frames) frames->push_back(ms);
      if (buildMs && !built && session->gallery()) *buildMs = std::max(*buildMs, ms);
    }
    return session->gallery() && session->settled();
  }
};

void BM_OpenPictureWorstFrame(benchmark::State& state, int width, int height) {
  GalleryWithWork scene(state, width, height);
  if (!scene.session || scene.picture.empty() || !scene.session->gallery()) return;
  std::vector<double> worstFrames;
  std::vector<double> frames;
  double worstWall = 0;
  for (auto _ : state) {
    frames.clear();
    if (!scene.open(&frames, &worstWall)) {
      state.SkipWithError("the board did not open the picture");
      return;
    }
    const double worst = pimora::bench::summarise(frames).worst;
    worstFrames.push_back(worst);
    state.SetIterationTime(worst / 1000);
    state.PauseTiming();
    if (!scene.back()) {
      state.SkipWithError("the board did not go back to the gallery");
      return;
    }
    state.ResumeTiming();
  }
  const std::size_t opened = frames.size();
  reportFrames(state, worstFrames);
  state.counters["frames_to_paintable"] = static_cast<double>(opened);
  // Wall-clock time also holds waits for the worker drawing the layers' rasters.
  state.counters["worst_wall_ms"] = worstWall;
  state.counters["first_open_worst_ms"] = scene.firstOpenWorstMs;
}

enum class HandOver { BoardToGallery, GalleryToBoard };

void BM_TransitionFrame(benchmark::State& state, HandOver direction, int width, int height) {
  GalleryWithWork scene(state, width, height);
  if (!scene.session || scene.picture.empty() || !scene.session->gallery()) return;
  std::vector<double> frames;
  std::vector<double> handOver;
  double galleryBuildMs = 0;
  for (auto _ : state) {
    // One iteration is one whole hand-over; its time is the hand-over's mean frame.
    handOver.clear();
    bool ok = false;
    if (direction == HandOver::GalleryToBoard) {
      const auto thumb = scene.session->thumbOf(scene.picture);
      if (thumb) {
        scene.session->tap(*thumb);
        for (int i = 0; i < 600 && !(scene.session->board() && scene.session->settled()); ++i) {
          handOver.push_back(scene.session->frame());
        }
        ok = scene.session->board() && scene.session->settled();
      }
    } else {
      state.PauseTiming();
      ok = scene.open();
      state.ResumeTiming();
      ok = ok && scene.back(&handOver, &galleryBuildMs);
    }
    if (!ok || handOver.empty()) {
      state.SkipWithError("the hand-over did not finish");
      return;
    }
    double sum = 0;
    for (const double ms : handOver) sum += ms;
    state.SetIterationTime(sum / static_cast<double>(handOver.size()) / 1000);
    frames.insert(frames.end(), handOver.begin(), handOver.end());
    state.PauseTiming();
    if (direction == HandOver::GalleryToBoard) {
      ok = scene.session->runUntil([&] { return scene.session->boardPaintable(); }) && scene.back();
    }
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the board did not go back to the gallery");
      return;
    }
  }
  reportFrames(state, frames);
  if (direction == HandOver::BoardToGallery) state.counters["gallery_build_ms"] = galleryBuildMs;
}

BENCHMARK_CAPTURE(BM_FrameCopyReference, 720x1280, 720, 1280)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameCopyReference, 1080x2340, 1080, 2340)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardPaintingFrame, 720x1280, 720, 1280)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5);
BENCHMARK_CAPTURE(BM_BoardPaintingFrame, 1080x2340, 1080, 2340)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5);
BENCHMARK_CAPTURE(BM_BoardIdleFrame, 720x1280, 720, 1280)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPictureWorstFrame, 1080x2340, 1080, 2340)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
// The case names as they are reported (no spaces around the slash).
// clang-format off
BENCHMARK_CAPTURE(BM_TransitionFrame, BoardToGallery/1080x2340, HandOver::BoardToGallery, 1080, 2340)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_TransitionFrame, GalleryToBoard/1080x2340, HandOver::GalleryToBoard, 1080, 2340)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
// clang-format on

}  // namespace
