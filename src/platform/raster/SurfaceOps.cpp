/*
 * Composites, counts, fills and transforms surfaces, and builds glows and shadows from their
 * alpha. Plain copies clip to an overlap in destination coordinates, then run either a small loop
 * or pixman; pattern fills and transformed draws go through Cairo. Glow and shadow share one path:
 * alpha is widened into a 16-bit plane, box-blurred, mapped through a colour table and put beneath
 * the source. Code that touches pixels directly flushes its surfaces first and marks the written
 * one dirty afterwards. A view shares its source's pixels and holds a Cairo reference to keep them
 * alive.
 */
#include "platform/raster/SurfaceOps.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pimora::platform {

namespace {

// Limits the blur window to 2 * 255 + 1 = 511 pixels, which the float averaging in AlphaPlane
// depends on: 511 x 65535 is just under 2^25.
constexpr int kMaxBlur = 255;
// Together with kMaxBlur this bounds the margin dropShadow adds on a side to 255 * 15 = 3825
// pixels.
constexpr int kMaxPasses = 15;
// Up to this many pixels a plain loop beats pixman's set-up cost (see bench/RasterBench.cpp);
// both paths round the same way, so results do not depend on the size.
constexpr long long kSmallCopy = 64;

// The part of dst (clipped to limitW x limitH) covered by a w x h block placed at (x, y).
struct Overlap {
  // Half-open ranges: x1 and y1 lie just past the last pixel. area() means something only when
  // empty() is false, since two negative extents would multiply to a positive number.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
};

// The far edges are summed in 64 bits, so a block placed near the int limits cannot wrap round. A
// block 10 wide at x = -3 with a limit of 5 gives x0 = 0 and x1 = min(7, 5) = 5; one wholly
// outside ends with x1 <= x0.
Overlap overlap(int w, int h, int x, int y, int limitW, int limitH) {
  Overlap o;
  o.x0 = std::max(x, 0);
  o.y0 = std::max(y, 0);
  o.x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, limitW));
  o.y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, limitH));
  return o;
}

// Each channel of a premultiplied pixel times a / 255, rounded; two channels per lane pair.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t a) {
  // Divides by 255 without a division: with t = c * a + 128, (t + (t >> 8)) >> 8 is the rounded
  // quotient. For c = 200 and a = 128, t = 25728 and the result is 25828 >> 8 = 100. The largest
  // sum, 65153 + 254, still fits 16 bits, so the two channels sharing a word never disturb each
  // other.
  std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  // Alpha and green are shifted down for the multiplication; their results already sit in the high
  // byte of each half, so masking alone puts them back in place.
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Premultiplied source-over. Valid premultiplied channels (never above alpha) cannot carry
// into the next channel: src.c + dst.c * (255 - src.a) / 255 <= 255.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  return src + scalePixel(dst, 255 - (src >> 24));
}

// Four lanes at a time for the scans (GCC/Clang vector extensions: one SSE2 register on
// x86-64, NEON on ARM).
constexpr int kLanes = 4;
using Lanes = std::uint32_t __attribute__((vector_size(kLanes * 4)));
using IntLanes = std::int32_t __attribute__((vector_size(kLanes * 4)));
using RealLanes = float __attribute__((vector_size(kLanes * 4)));
using ShortLanes = std::uint16_t __attribute__((vector_size(kLanes * 2)));

// Copying through memcpy lets p have any pixel alignment and avoids aliasing trouble; compilers
// turn it into one unaligned load.
inline Lanes loadLanes(const std::uint32_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline Lanes loadWidened(const std::uint16_t* p) {
  ShortLanes v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, Lanes);
}

// All ones in each lane whose pixel has alpha above 0, else 0.
inline Lanes isSet(Lanes v) { return reinterpret_cast<Lanes>((v >> 24) != 0); }

inline std::size_t sumLanes(Lanes v) {
  std::size_t sum = 0;
  for (int i = 0; i < kLanes; ++i) sum += v[i];
  return sum;
}

// A 16-bit alpha plane (0..65535) blurred in place by box averages of 2r+1 pixels per
// direction, `passes` times; pixels outside the plane count as 0.
class AlphaPlane {
 public:
  AlphaPlane(int width, int height)
      : w_(width), h_(height), data_(static_cast<std::size_t>(width) * height, 0) {}

  std::uint16_t* row(int y) { return data_.data() + static_cast<std::size_t>(y) * w_; }

  // A box blur separates into a row pass and a column pass, so the cost does not grow with the
  // radius. Each step writes to tmp and swaps, making its output the next step's input. Every pass
  // can carry alpha rx columns and ry rows further, so callers that want the full spread must
  // leave that much margin.
  void blur(int rx, int ry, int passes) {
    if (passes <= 0 || (rx <= 0 && ry <= 0)) return;
    std::vector<std::uint16_t> tmp(data_.size());
    for (int p = 0; p < passes; ++p) {
      if (rx > 0) {
        blurRows(data_.data(), tmp.data(), rx);
        data_.swap(tmp);
      }
      if (ry > 0) {
        blurColumns(data_.data(), tmp.data(), ry);
        data_.swap(tmp);
      }
    }
  }

 private:
  // Box sums stay below 2^25 (511 x 65535): float keeps the average within 0.02 of exact, so
  // the rounded result never passes 65535.
  static std::uint16_t average(std::uint32_t sum, float inv) {
    // Adding 0.5 and truncating rounds to nearest, since sums are never negative. blurColumns does
    // the same arithmetic in its lanes, so leftover columns round like the others.
    return static_cast<std::uint16_t>(
        static_cast<std::int32_t>(static_cast<float>(sum) * inv + 0.5f));
  }

  // Running sums along each row, over a copy padded with r + 1 zeros on both sides so the
  // window needs no edge tests: x's window src[x - r .. x + r] is pad[x + 1 .. x + 2r + 1].
  void blurRows(const std::uint16_t* in, std::uint16_t* out, int r) {
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    padded_.assign(static_cast<std::size_t>(w_) + 2 * r + 2, 0);
    std::uint16_t* pad = padded_.data();
    for (int y = 0; y < h_; ++y) {
      const std::uint16_t* src = in + static_cast<std::size_t>(y) * w_;
      std::uint16_t* dst = out + static_cast<std::size_t>(y) * w_;
      // Only the middle of the pad is overwritten, so the zeros on both sides stay valid from row
      // to row.
      std::memcpy(pad + r + 1, src, static_cast<std::size_t>(w_) * sizeof *src);
      std::uint32_t sum = 0;
      // For r = 1 and a row 3 6 9 the pad is 0 0 3 6 9 0 0. The first window sums to 0 + 3 + 6 = 9
      // and averages 3; adding 9 and dropping 0 gives 18 and 6; adding 0 and dropping 3 gives 15
      // and 5.
      for (int i = 1; i <= 2 * r + 1; ++i) sum += pad[i];
      for (int x = 0; x < w_; ++x) {
        dst[x] = average(sum, inv);
        sum += pad[x + 2 * r + 2];
        sum -= pad[x + 1];
      }
    }
  }

  // Running column sums, four columns at a time: each output row is the sum so far, then the
  // row entering the window is added and the one leaving it taken off.
  void blurColumns(const std::uint16_t* in, std::uint16_t* out, int r) {
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    sums_.assign(static_cast<std::size_t>(w_), 0);
    zeros_.assign(static_cast<std::size_t>(w_), 0);
    // Rows above and below the plane read from one shared row of zeros, so the sliding step needs
    // no edge cases.
    auto rowOf = [&](int y) {
      return y >= 0 && y < h_ ? in + static_cast<std::size_t>(y) * w_ : zeros_.data();
    };
    // Seeds the sums with the window of row 0, which is rows 0 to r; the rows above it would add
    // only zeros.
    for (int y = 0; y <= r && y < h_; ++y) {
      const std::uint16_t* src = rowOf(y);
      for (int x = 0; x < w_; ++x) sums_[x] += src[x];
    }
    std::uint32_t* sums = sums_.data();
    for (int y = 0; y < h_; ++y) {
      std::uint16_t* dst = out + static_cast<std::size_t>(y) * w_;
      const std::uint16_t* add = rowOf(y + r + 1);
      const std::uint16_t* sub = rowOf(y - r);
      int x = 0;
      for (; x + kLanes <= w_; x += kLanes) {
        Lanes sum = loadLanes(sums + x);
        const RealLanes q = __builtin_convertvector(sum, RealLanes) * inv + 0.5f;
        const ShortLanes o =
            __builtin_convertvector(__builtin_convertvector(q, IntLanes), ShortLanes);
        std::memcpy(dst + x, &o, sizeof o);
        // The difference may wrap below zero in a lane, but unsigned arithmetic is modulo 2^32, so
        // the new sum is right. The average must be stored before this step, as the sum now
        // belongs to the next row.
        sum += loadWidened(add + x) - loadWidened(sub + x);
        std::memcpy(sums + x, &sum, sizeof sum);
      }
      for (; x < w_; ++x) {
        dst[x] = average(sums[x], inv);
        sums[x] += add[x] - sub[x];
      }
    }
  }

  int w_;
  int h_;
  std::vector<std::uint16_t> data_;
  // The scratch buffers live in the plane so that later passes reuse their storage instead of
  // allocating again.
  std::vector<std::uint32_t> sums_;
  std::vector<std::uint16_t> zeros_;
  std::vector<std::uint16_t> padded_;
};

// Maps a blurred alpha (0..65535) to a premultiplied pixel of the glow colour.
class GlowShade {
 public:
  GlowShade(std::uint32_t rgb, double alpha, double strength)
      : scale_(std::max(0.0, strength) / 65535.0), alpha_(std::clamp(alpha, 0.0, 1.0)) {
    // Premultiplying all 256 alpha levels up front leaves one table lookup per pixel in the glow
    // loops.
    for (std::uint32_t a = 0; a < 256; ++a) shades_[a] = premultiply((a << 24) | (rgb & 0xFFFFFF));
  }
  bool visible() const { return scale_ > 0 && alpha_ > 0; }
  std::uint32_t operator()(std::uint16_t blurred) const {
    // Strength saturates before alpha is applied, so alpha stays the ceiling. With strength 2,
    // alpha 0.5 and a blurred value of 32768, the product just passes 1, is cut to 1, and picks
    // shade 0.5 * 255 + 0.5 = 128.
    const double g = std::min(1.0, blurred * scale_) * alpha_;
    return shades_[static_cast<int>(g * 255.0 + 0.5)];
  }

 private:
  double scale_;
  double alpha_;
  std::uint32_t shades_[256];
};

// Writes src's alpha with its top-left at (x, y) in the plane. Nothing is clipped, so the plane
// must have room for all of src at that offset.
void fillPlane(AlphaPlane& plane, const Surface& src, int x, int y) {
  src.flush();
  for (int sy = 0; sy < src.height(); ++sy) {
    const std::uint32_t* in = src.row(sy);
    std::uint16_t* out = plane.row(sy + y) + x;
    // Multiplying by 257 stretches 0..255 exactly onto 0..65535 (255 * 257 = 65535), leaving the
    // blur finer steps than 8 bits would.
    for (int sx = 0; sx < src.width(); ++sx)
      out[sx] = static_cast<std::uint16_t>((in[sx] >> 24) * 257);
  }
}

// Pixels set in both rows of a and b, over w x h from (0, 0). The plain version runs four
// lanes at a time (SSE2 on x86-64); the wide one eight (AVX2), chosen at run time. The scans
// are bound by cache bandwidth, so the wider lanes pay off on full-screen layers.
using CountRows = std::size_t (*)(const Surface&, const Surface&, int, int);

std::size_t countCoveredRows(const Surface& a, const Surface& b, int w, int h) {
  std::size_t count = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* ra = a.row(y);
    const std::uint32_t* rb = b.row(y);
    Lanes hits = {};
    int x = 0;
    for (; x + kLanes <= w; x += kLanes) {
      // A lane that is set in both rows holds all ones, which is -1, so subtracting it adds one to
      // that lane's count.
      hits -= isSet(loadLanes(ra + x)) & isSet(loadLanes(rb + x));
    }
    count += sumLanes(hits);
    // The columns left over from the lanes; a pixel above 0x00FFFFFF has a non-zero alpha byte, so
    // no shift is needed.
    for (; x < w; ++x) count += (ra[x] > 0x00FFFFFFu) & (rb[x] > 0x00FFFFFFu);
  }
  return count;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
constexpr int kWideLanes = 8;
using WideLanes = std::uint32_t __attribute__((vector_size(kWideLanes * 4)));

// The attribute allows AVX2 instructions in this function alone, while the rest still runs on
// older processors. Call it only when wideCounts() is true, or it may stop on an illegal
// instruction.
__attribute__((target("avx2"))) std::size_t countCoveredRowsWide(const Surface& a, const Surface& b,
                                                                 int w, int h) {
  std::size_t count = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* ra = a.row(y);
    const std::uint32_t* rb = b.row(y);
    WideLanes hits = {};
    int x = 0;
    for (; x + kWideLanes <= w; x += kWideLanes) {
      WideLanes va, vb;
      std::memcpy(&va, ra + x, sizeof va);
      std::memcpy(&vb, rb + x, sizeof vb);
      // Both alphas above 0: the smaller of the two alpha bytes is not 0.
      const WideLanes both = (va >> 24) < (vb >> 24) ? (va >> 24) : (vb >> 24);
      hits -= reinterpret_cast<WideLanes>(both != 0);
    }
    for (int i = 0; i < kWideLanes; ++i) count += hits[i];
    for (; x < w; ++x) count += (ra[x] > 0x00FFFFFFu) & (rb[x] > 0x00FFFFFFu);
  }
  return count;
}

// The processor is asked once; later calls read the stored answer.
bool wideCounts() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#else
// Without the x86-64 build this name still has to exist for the callers' selection, so it forwards
// to the plain scan.
std::size_t countCoveredRowsWide(const Surface& a, const Surface& b, int w, int h) {
  return countCoveredRows(a, b, w, h);
}
bool wideCounts() { return false; }
#endif

// Cairo takes the two x-axis terms first, so a point maps to (a * x + c * y + tx, b * x + d * y +
// ty).
cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return cm;
}

// Runs when a view made by viewOf is destroyed, and drops the reference it held on its source.
void releaseViewSource(void* source) {
  cairo_surface_destroy(static_cast<cairo_surface_t*>(source));
}

}  // namespace

// Draws src over dst with its top-left at (dstX, dstY), clipped to dst. The overlap is in dst
// coordinates; subtracting the placement gives the matching src pixel.
void copyOver(const Surface& src, Surface& dst, int dstX, int dstY) {
  if (src.empty() || dst.empty()) return;
  const Overlap o = overlap(src.width(), src.height(), dstX, dstY, dst.width(), dst.height());
  if (o.empty()) return;
  src.flush();
  dst.flush();
  if (o.area() <= kSmallCopy) {
    for (int y = o.y0; y < o.y1; ++y) {
      const std::uint32_t* s = src.row(y - dstY) + (o.x0 - dstX);
      std::uint32_t* d = dst.row(y) + o.x0;
      for (int i = 0, n = o.x1 - o.x0; i < n; ++i) {
        const std::uint32_t p = s[i];
        if (p == 0) continue;
        // An opaque pixel replaces the destination outright, which is what over() would give,
        // without the arithmetic.
        d[i] = p >> 24 == 255 ? p : over(p, d[i]);
      }
    }
  } else {
    pixman_image_composite32(PIXMAN_OP_OVER, src.pixman(), nullptr, dst.pixman(), o.x0 - dstX,
                             o.y0 - dstY, 0, 0, o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0);
  }
  dst.markDirty();
}

// The mask is lined up with dst, not with src, and only its alpha counts. Taking the smaller of
// both sizes as the limit leaves dst untouched beyond the mask's edges.
void copyOverMasked(const Surface& src, Surface& dst, int dstX, int dstY, const Surface& mask) {
  if (src.empty() || dst.empty() || mask.empty()) return;
  const Overlap o =
      overlap(src.width(), src.height(), dstX, dstY, std::min(dst.width(), mask.width()),
              std::min(dst.height(), mask.height()));
  if (o.empty()) return;
  src.flush();
  mask.flush();
  dst.flush();
  if (o.area() <= kSmallCopy) {
    for (int y = o.y0; y < o.y1; ++y) {
      const std::uint32_t* s = src.row(y - dstY) + (o.x0 - dstX);
      const std::uint32_t* m = mask.row(y) + o.x0;
      std::uint32_t* d = dst.row(y) + o.x0;
      for (int i = 0, n = o.x1 - o.x0; i < n; ++i) {
        std::uint32_t p = s[i];
        const std::uint32_t a = m[i] >> 24;
        if (p == 0 || a == 0) continue;
        if (a != 255) p = scalePixel(p, a);
        // Opacity is tested after the mask has scaled the pixel, so an opaque source under a
        // partial mask is still blended.
        d[i] = p >> 24 == 255 ? p : over(p, d[i]);
      }
    }
  } else {
    pixman_image_composite32(PIXMAN_OP_OVER, src.pixman(), mask.pixman(), dst.pixman(), o.x0 - dstX,
                             o.y0 - dstY, o.x0, o.y0, o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0);
  }
  dst.markDirty();
}

std::size_t countCoveredPixels(const Surface& a, const Surface& b) {
  const int w = std::min(a.width(), b.width());
  const int h = std::min(a.height(), b.height());
  if (w <= 0 || h <= 0) return 0;
  a.flush();
  b.flush();
  // Both scans return the same count, so the choice affects only speed.
  const CountRows count = wideCounts() ? countCoveredRowsWide : countCoveredRows;
  return count(a, b, w, h);
}

std::size_t countSetPixels(const Surface& surface) {
  if (surface.empty()) return 0;
  surface.flush();
  const CountRows count = wideCounts() ? countCoveredRowsWide : countCoveredRows;
  // A surface covers itself exactly where it is set.
  return count(surface, surface, surface.width(), surface.height());
}

void fillPattern(Surface& dst, const Rect& area, const Surface& tile, double offsetX,
                 double offsetY) {
  if (dst.empty() || tile.empty() || area.empty()) return;
  if (!std::isfinite(offsetX) || !std::isfinite(offsetY)) return;
  cairo_t* cr = cairo_create(dst.cairo());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile.cairo());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // A pattern matrix maps destination points to tile points, hence the minus signs: with offsetX =
  // 3, destination column 3 shows tile column 0.
  cairo_matrix_init_translate(&m, -offsetX, -offsetY);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
}

// The result keeps src's size, so a glow reaching past the edges is cut off. With zero radii or
// passes the plane keeps src's own alpha.
Surface outerGlow(const Surface& src, std::uint32_t rgb, double alpha, int blurX, int blurY,
                  double strength, int passes) {
  Surface out = src.clone();
  const GlowShade shade(rgb, alpha, strength);
  if (out.empty() || !shade.visible()) return out;
  const int w = src.width();
  const int h = src.height();
  AlphaPlane plane(w, h);
  fillPlane(plane, src, 0, 0);
  plane.blur(std::clamp(blurX, 0, kMaxBlur), std::clamp(blurY, 0, kMaxBlur),
             std::clamp(passes, 0, kMaxPasses));
  for (int y = 0; y < h; ++y) {
    std::uint32_t* px = out.row(y);
    const std::uint16_t* glow = plane.row(y);
    for (int x = 0; x < w; ++x) {
      if (glow[x] == 0 || px[x] >> 24 == 255) continue;  // nothing to add
      // The pixel goes over its glow, so the glow shows only through what the pixel leaves
      // transparent.
      px[x] = over(px[x], shade(glow[x]));
    }
  }
  out.markDirty();
  return out;
}

// Returns src drawn on its shadow, in a surface large enough for both. originX and originY tell
// where that surface's top-left lies relative to src's. Without a visible shadow or with a
// non-finite distance or angle, the surface is a plain copy.
PlacedSurface dropShadow(const Surface& src, double distance, double angleDeg, std::uint32_t rgb,
                         double alpha, int blurX, int blurY, double strength, int passes) {
  PlacedSurface result;
  const GlowShade shade(rgb, alpha, strength);
  if (src.empty() || !shade.visible() || !std::isfinite(distance) || !std::isfinite(angleDeg)) {
    result.surface = src.clone();
    return result;
  }
  passes = std::clamp(passes, 0, kMaxPasses);
  const int rx = std::clamp(blurX, 0, kMaxBlur);
  const int ry = std::clamp(blurY, 0, kMaxBlur);
  // Each pass spreads the alpha by one radius, so radius 4 over 3 passes needs 12 columns on each
  // side for the blur to fade out uncut.
  const int padX = rx * passes;
  const int padY = ry * passes;
  const double radians = angleDeg * M_PI / 180.0;
  // Clamping the offset before rounding keeps the conversion to int in range for a huge distance.
  // Angle 0 moves the shadow right and 90 moves it down.
  const double limit = 1 << 15;
  const int dx =
      static_cast<int>(std::lround(std::clamp(distance * std::cos(radians), -limit, limit)));
  const int dy =
      static_cast<int>(std::lround(std::clamp(distance * std::sin(radians), -limit, limit)));

  const int pw = src.width() + 2 * padX;
  const int ph = src.height() + 2 * padY;
  AlphaPlane plane(pw, ph);
  fillPlane(plane, src, padX, padY);
  plane.blur(rx, ry, passes);

  // The shadow's top-left in src coordinates, and the box holding shadow and src.
  const int sx = dx - padX;
  const int sy = dy - padY;
  // The origin never goes above 0, so src always fits. For src 10 wide with padX 4 and dx 0, sx is
  // -4, right is 14 and the surface is 18 wide; with dx 6, sx is 2, the origin stays 0 and the
  // width is 20.
  result.originX = std::min(0, sx);
  result.originY = std::min(0, sy);
  const int right = std::max(src.width(), sx + pw);
  const int bottom = std::max(src.height(), sy + ph);
  result.surface = Surface(right - result.originX, bottom - result.originY);
  if (result.surface.empty()) return result;
  for (int y = 0; y < ph; ++y) {
    std::uint32_t* out = result.surface.row(sy - result.originY + y) + (sx - result.originX);
    const std::uint16_t* a = plane.row(y);
    // Plain assignment is enough, as the fresh surface is transparent and the shadow is the first
    // thing drawn.
    for (int x = 0; x < pw; ++x) out[x] = shade(a[x]);
  }
  result.surface.markDirty();
  // Src goes on last so that it covers its shadow; its own (0, 0) lies at minus the origin in the
  // result.
  copyOver(src, result.surface, -result.originX, -result.originY);
  return result;
}

void renderSurface(Surface& dst, const Surface& src, const Matrix& m, bool smooth, double alpha) {
  if (dst.empty() || src.empty() || !(alpha > 0)) return;
  const double det = m.determinant();
  // Cairo must invert the matrix to sample the source, and a zero determinant has no inverse; a
  // context given such a matrix goes into an error state.
  if (det == 0 || !std::isfinite(det) || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return;
  cairo_t* cr = cairo_create(dst.cairo());
  const cairo_matrix_t cm = toCairo(m);
  cairo_set_matrix(cr, &cm);
  // Cairo ties a source to the matrix in force when it is set, so cairo_set_matrix has to come
  // first for src to be transformed.
  cairo_set_source_surface(cr, src.cairo(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr),
                           smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  if (alpha >= 1) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_destroy(cr);
}

// Any alpha above 0 in where clears the whole pixel; it does not erase in proportion. Pixels
// outside the shared top-left area stay as they are.
void clearWhereSet(Surface& dst, const Surface& where) {
  const int w = std::min(dst.width(), where.width());
  const int h = std::min(dst.height(), where.height());
  if (w <= 0 || h <= 0) return;
  dst.flush();
  where.flush();
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = dst.row(y);
    const std::uint32_t* in = where.row(y);
    for (int x = 0; x < w; ++x) {
      if ((in[x] >> 24) != 0) out[x] = 0;
    }
  }
  dst.markDirty();
}

// Gives a Surface onto part of source without copying, so writes through either one show in both.
// A rectangle that is empty or not wholly inside source yields an empty Surface.
Surface viewOf(const Surface& source, int x, int y, int width, int height) {
  if (source.empty() || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      x + width > source.width() || y + height > source.height()) {
    return {};
  }
  source.flush();
  // The first byte is y strides plus 4 bytes per column: with a stride of 400, (2, 3) starts at
  // 1208. The view keeps the source's stride, so its rows step over the pixels outside it.
  unsigned char* first = cairo_image_surface_get_data(source.cairo()) +
                         static_cast<std::ptrdiff_t>(y) * source.stride() + x * 4;
  cairo_surface_t* view = cairo_image_surface_create_for_data(first, CAIRO_FORMAT_ARGB32, width,
                                                              height, source.stride());
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(view);
    return {};
  }
  static cairo_user_data_key_t sourceKey;
  // This extra reference keeps the pixel buffer alive even if the source Surface is destroyed
  // before the view.
  cairo_surface_t* kept = cairo_surface_reference(source.cairo());
  if (cairo_surface_set_user_data(view, &sourceKey, kept, releaseViewSource) !=
      CAIRO_STATUS_SUCCESS) {
    // When attaching fails, Cairo does not take over the reference or run the callback, so both
    // handles are released here.
    cairo_surface_destroy(kept);
    cairo_surface_destroy(view);
    return {};
  }
  return Surface::adopt(view);
}

}  // namespace pimora::platform
