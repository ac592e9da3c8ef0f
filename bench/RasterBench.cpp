// Raster hot paths: the grain copies (the library, pixman over kept images, pixman with
// images made per call, a plain loop), pixel counting, PNG encode/decode and the filters.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/raster/Png.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SurfaceOps.h"

namespace {

using namespace pimora::platform;

constexpr int kFrameW = 720;
constexpr int kFrameH = 1280;

// A 6 x 6 glitter grain: opaque core, half-transparent rim, clear corners.
Surface grain() {
  Surface g(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Doubling the coordinates puts the centre between pixels 2 and 3 while staying in integers:
      // dx runs over -5, -3, -1, 1, 3, 5. Pixel (2, 1) gives 1 + 9 = 10, still core; (1, 1) gives
      // 18, rim; (0, 1) gives 34, clear. Each of the three kinds gets 12 pixels.
      const int dx = 2 * x - 5, dy = 2 * y - 5, d = dx * dx + dy * dy;
      g.setPixel(x, y, d <= 10 ? 0xFFFFD040 : d <= 26 ? 0x80FFE080 : 0);
    }
  }
  return g;
}

// A frame-sized mask: an opaque disc with a soft edge, clear elsewhere.
Surface mask() {
  Surface m(kFrameW, kFrameH);
  for (int y = 0; y < kFrameH; ++y) {
    for (int x = 0; x < kFrameW; ++x) {
      const double dx = x - 360.0, dy = y - 640.0, d = dx * dx + dy * dy;
      m.row(y)[x] = d < 300.0 * 300.0 ? 0xFF000000 : d < 302.0 * 302.0 ? 0x80000000 : 0;
    }
  }
  // Pixels written through row() bypass cairo and pixman, so the surface is told afterwards that
  // its memory changed.
  m.markDirty();
  return m;
}

// Grain positions spread over the frame, some hanging over its edges.
std::vector<std::pair<int, int>> positions() {
  Random random(42);
  // The benchmarks wrap their index with & 4095, which works because this length is the matching
  // power of two; change both together.
  std::vector<std::pair<int, int>> p(4096);
  for (auto& [x, y] : p) {
    x = random.nextInt(kFrameW + 6) - 3;
    y = random.nextInt(kFrameH + 6) - 3;
  }
  return p;
}

// Each channel times a / 255, rounded.
inline std::uint32_t scale(std::uint32_t p, std::uint32_t a) {
  // Two channels share one word, each in a 16-bit lane. The largest lane value, 255 * 255 + 128 =
  // 65153, plus its own high byte 254 still fits, so nothing carries into the neighbour. Adding
  // the high byte before the final shift replaces a division by 255: 200 * 128 + 128 = 25728, plus
  // 100 is 25828, whose high byte is 100.
  std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  // Alpha and green already sit in the high byte of their lanes, where the pixel wants them, so
  // this half is masked without a shift back.
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// The same operation as copyOverMasked as a plain per-pixel loop over raw rows.
void copyOverMaskedLoop(const Surface& src, Surface& dst, int dstX, int dstY, const Surface& m) {
  // Clips the copy to both the destination and the mask, so the rows can be indexed without
  // checks. For a 6-wide grain at dstX = -3, x runs from 0 to 2 and reads source columns 3 to 5.
  const int x0 = std::max(dstX, 0), y0 = std::max(dstY, 0);
  const int x1 = std::min(dstX + src.width(), std::min(dst.width(), m.width()));
  const int y1 = std::min(dstY + src.height(), std::min(dst.height(), m.height()));
  if (x1 <= x0 || y1 <= y0) return;
  src.flush();
  m.flush();
  dst.flush();
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* s = src.row(y - dstY);
    const std::uint32_t* mr = m.row(y);
    std::uint32_t* d = dst.row(y);
    for (int x = x0; x < x1; ++x) {
      std::uint32_t p = s[x - dstX];
      const std::uint32_t ma = mr[x] >> 24;
      if (p == 0 || ma == 0) continue;
      // Alpha is scaled along with the colours, so a premultiplied pixel stays premultiplied:
      // alpha 128 under mask 128 becomes 64. An opaque mask skips the multiplication, which would
      // change nothing.
      if (ma != 255) p = scale(p, ma);
      const std::uint32_t pa = p >> 24;
      // Source-over on premultiplied pixels: the destination keeps (255 - pa) / 255 of itself, 191
      // parts for pa = 64. The whole-word addition does not carry between channels as long as no
      // colour in p exceeds pa.
      d[x] = pa == 255 ? p : p + scale(d[x], 255 - pa);
    }
  }
  dst.markDirty();
}

// pixman straight over the surfaces' kept images (what the library does for large copies).
void maskedPixmanKept(const Surface& src, Surface& dst, int dstX, int dstY, const Surface& m) {
  src.flush();
  m.flush();
  dst.flush();
  // The mask offset equals the destination offset, so the mask stays fixed to the frame, as mr[x]
  // does in the plain loop. Clipping by hand is not needed, as pixman limits the rectangle to the
  // destination.
  pixman_image_composite32(PIXMAN_OP_OVER, src.pixman(), m.pixman(), dst.pixman(), 0, 0, dstX, dstY,
                           dstX, dstY, src.width(), src.height());
  dst.markDirty();
}

// pixman with images made and dropped on every call.
void maskedPixmanPerCall(const Surface& src, Surface& dst, int dstX, int dstY, const Surface& m) {
  src.flush();
  m.flush();
  dst.flush();
  auto wrap = [](const Surface& s) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width(), s.height(),
                                    const_cast<std::uint32_t*>(s.row(0)), s.stride());
  };
  pixman_image_t* si = wrap(src);
  pixman_image_t* mi = wrap(m);
  pixman_image_t* di = wrap(dst);
  pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, dstX, dstY, dstX, dstY, src.width(),
                           src.height());
  // The images borrow the surfaces' memory, so dropping them frees the wrappers and leaves the
  // pixels alone.
  pixman_image_unref(si);
  pixman_image_unref(mi);
  pixman_image_unref(di);
  dst.markDirty();
}

// The same source-over as a plain per-pixel loop over raw rows.
void overLoop(const Surface& src, Surface& dst, int dstX, int dstY) {
  const int x0 = std::max(dstX, 0), y0 = std::max(dstY, 0);
  const int x1 = std::min(dstX + src.width(), dst.width());
  const int y1 = std::min(dstY + src.height(), dst.height());
  if (x1 <= x0 || y1 <= y0) return;
  src.flush();
  dst.flush();
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* s = src.row(y - dstY);
    std::uint32_t* d = dst.row(y);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = s[x - dstX];
      if (p == 0) continue;
      const std::uint32_t pa = p >> 24;
      d[x] = pa == 255 ? p : p + scale(d[x], 255 - pa);
    }
  }
  dst.markDirty();
}

void overPixmanKept(const Surface& src, Surface& dst, int dstX, int dstY) {
  src.flush();
  dst.flush();
  pixman_image_composite32(PIXMAN_OP_OVER, src.pixman(), nullptr, dst.pixman(), 0, 0, 0, 0, dstX,
                           dstY, src.width(), src.height());
  dst.markDirty();
}

// Grains at spread positions, some over the frame's edges.
template <void (*Copy)(const Surface&, Surface&, int, int, const Surface&)>
void BM_MaskedGrain(benchmark::State& state) {
  const Surface g = grain();
  const Surface m = mask();
  // The surface is not cleared between iterations, so once the positions repeat, grains land on
  // pixels that are already painted.
  Surface working(kFrameW, kFrameH);
  const auto where = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = where[i++ & 4095];
    Copy(g, working, x, y, m);
  }
  benchmark::DoNotOptimize(working.row(0));
}
BENCHMARK(BM_MaskedGrain<copyOverMasked>)->Name("MaskedGrain6/copyOverMasked");
BENCHMARK(BM_MaskedGrain<maskedPixmanKept>)->Name("MaskedGrain6/pixman_kept_images");
BENCHMARK(BM_MaskedGrain<maskedPixmanPerCall>)->Name("MaskedGrain6/pixman_images_per_call");
BENCHMARK(BM_MaskedGrain<copyOverMaskedLoop>)->Name("MaskedGrain6/plain_loop");

template <void (*Copy)(const Surface&, Surface&, int, int)>
void BM_Grain(benchmark::State& state) {
  const Surface g = grain();
  Surface working(kFrameW, kFrameH);
  const auto where = positions();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = where[i++ & 4095];
    Copy(g, working, x, y);
  }
  benchmark::DoNotOptimize(working.row(0));
}
BENCHMARK(BM_Grain<copyOver>)->Name("Grain6/copyOver");
BENCHMARK(BM_Grain<overPixmanKept>)->Name("Grain6/pixman_kept_images");
BENCHMARK(BM_Grain<overLoop>)->Name("Grain6/plain_loop");

// A 300 x 300 half-transparent block: large copies, where pixman's SIMD paths pay off.
template <void (*Copy)(const Surface&, Surface&, int, int, const Surface&)>
void BM_MaskedBlock(benchmark::State& state) {
  // At (200, 200) the block straddles the disc's edge: frame rows 200 to 338 lie above the disc,
  // where the mask is clear, and the lower rows cut through the edge into the opaque part. The
  // time therefore mixes masked-out and blended pixels.
  const Surface block = Surface::filled(300, 300, 0x80FF8040);
  const Surface m = mask();
  Surface working(kFrameW, kFrameH);
  for (auto _ : state) Copy(block, working, 200, 200, m);
}
BENCHMARK(BM_MaskedBlock<copyOverMasked>)
    ->Name("MaskedBlock300/copyOverMasked")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskedBlock<copyOverMaskedLoop>)
    ->Name("MaskedBlock300/plain_loop")
    ->Unit(benchmark::kMicrosecond);

template <void (*Copy)(const Surface&, Surface&, int, int)>
void BM_Block(benchmark::State& state) {
  const Surface block = Surface::filled(300, 300, 0x80FF8040);
  Surface working(kFrameW, kFrameH);
  for (auto _ : state) Copy(block, working, 200, 200);
}
BENCHMARK(BM_Block<copyOver>)->Name("Block300/copyOver")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Block<overLoop>)->Name("Block300/plain_loop")->Unit(benchmark::kMicrosecond);

void BM_CountCovered(benchmark::State& state) {
  const Surface m = mask();
  Surface working = Surface::filled(kFrameW, kFrameH, 0x80FFFFFF);
  for (auto _ : state) benchmark::DoNotOptimize(countCoveredPixels(working, m));
}
BENCHMARK(BM_CountCovered)->Unit(benchmark::kMicrosecond);

void BM_CountSet(benchmark::State& state) {
  const Surface m = mask();
  for (auto _ : state) benchmark::DoNotOptimize(countSetPixels(m));
}
BENCHMARK(BM_CountSet)->Unit(benchmark::kMicrosecond);

// A 720 x 1000 layer: a glittered disc on transparency, like a saved working surface.
Surface layer() {
  Surface s(720, 1000);
  const Surface g = grain();
  Random random(7);
  for (int i = 0; i < 60000; ++i) {
    // The square root spreads the grains evenly by area: a draw of 0.25 gives r = 170, half the
    // radius, which encloses a quarter of the disc. A plain 340 * draw would crowd them at the
    // centre.
    const double a = random.next() * 6.2832, r = 340 * std::sqrt(random.next());
    copyOver(g, s, int(360 + r * std::cos(a)), int(500 + r * std::sin(a)));
  }
  return s;
}

void BM_EncodePng(benchmark::State& state) {
  const Surface s = layer();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = encodePng(s, static_cast<int>(state.range(0))).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
  const std::vector<std::uint8_t> png = encodePng(layer(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(decodePng(png));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_OuterGlow(benchmark::State& state) {
  const Surface s = layer();
  for (auto _ : state) benchmark::DoNotOptimize(outerGlow(s, 0xFF0000, 0.5, 1, 1, 8, 2));
}
BENCHMARK(BM_OuterGlow)->Unit(benchmark::kMillisecond);

// The input is 300 x 200 = 60000 opaque pixels, a twelfth of the 720000 in the glow's layer, so
// the two filter times are not comparable as they stand.
void BM_DropShadow(benchmark::State& state) {
  const Surface s = Surface::filled(300, 200, 0xFFFFFFFF);
  for (auto _ : state) benchmark::DoNotOptimize(dropShadow(s, 4, 45, 0, 0.5, 3, 3, 1, 2));
}
BENCHMARK(BM_DropShadow)->Unit(benchmark::kMicrosecond);

}  // namespace
