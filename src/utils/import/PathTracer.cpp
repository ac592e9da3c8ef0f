/*
 * Turns the pixels of one value in a mask into SVG path text. trace takes the box from boundsOf,
 * packs that part of the mask into a one-bit bitmap and lets potrace fit curves to it. It then
 * walks the resulting list and writes one closed sub-path per curve. Coordinates are moved from
 * the bitmap back to the mask, then scaled and shifted, before appendNumber shortens them.
 */
#include "utils/import/PathTracer.h"

#include <potracelib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace pimora {
namespace {

constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * 8);
/// Pixels of margin around the traced box, so outlines on the box's edge close cleanly.
constexpr int kMargin = 2;

struct ParamDeleter {
  void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct StateDeleter {
  void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

void appendNumber(std::string& out, double v) {
  char buffer[32];
  const double rounded = std::round(v * 10) / 10;
  // A tiny negative such as -0.04 rounds to minus zero, which would print as "-0"; the comparison
  // treats it as equal to zero and substitutes a plain 0.
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded == 0 ? 0.0 : rounded);
  std::string_view text(buffer);
  if (text.size() > 2 && text.substr(text.size() - 2) == ".0") text.remove_suffix(2);
  out.append(text);
}

}  // namespace

PathTracer::Box PathTracer::boundsOf(const Mask& mask, std::uint8_t value) {
  // Starts inside out, so the first match sets all four sides; without a match x1 stays 0 and the
  // box counts as empty.
  Box box{mask.width, mask.height, 0, 0};
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.at(x, y) != value) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  }
  if (box.empty()) return Box{};
  return box;
}

std::optional<std::string> PathTracer::trace(const Mask& mask, const Placement& placement,
                                             std::uint8_t value) {
  const Box box = boundsOf(mask, value);
  if (box.empty()) return std::string();
  // potrace's bitmap: the box with a margin, one bit per pixel, leftmost pixel in the top bit.
  const int left = box.x0 - kMargin, top = box.y0 - kMargin;
  potrace_bitmap_t bitmap{};
  bitmap.w = box.x1 - box.x0 + 2 * kMargin;
  bitmap.h = box.y1 - box.y0 + 2 * kMargin;
  // Words per line, rounded up: with 64-bit words a width of 65 takes 2.
  bitmap.dy = (bitmap.w + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> words(static_cast<std::size_t>(bitmap.dy) * bitmap.h, 0);
  // The bitmap borrows this storage, so words must stay alive and unresized until potrace_trace
  // returns.
  bitmap.map = words.data();
  for (int y = box.y0; y < box.y1; ++y) {
    potrace_word* line = words.data() + static_cast<std::size_t>(y - top) * bitmap.dy;
    for (int x = box.x0; x < box.x1; ++x) {
      if (mask.at(x, y) != value) continue;
      const int bx = x - left;
      // With 64-bit words, bx 2 sets bit 61 of word 0.
      line[bx / kWordBits] |= potrace_word(1) << (kWordBits - 1 - bx % kWordBits);
    }
  }
  std::unique_ptr<potrace_param_t, ParamDeleter> param(potrace_param_default());
  if (!param) return std::nullopt;
  // Bitmap line n is picture row top + n: potrace's y axis then runs down the picture.
  std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(param.get(), &bitmap));
  // potrace can return a state whose tracing is incomplete, so a non-null pointer alone does not
  // mean success.
  if (!state || state->status != POTRACE_STATUS_OK) return std::nullopt;

  std::string d;
  const auto point = [&](const potrace_dpoint_t& p) {
    // With left 8, scale 0.5 and originX 1, a traced x of 2 becomes (2 + 8) * 0.5 - 1 = 4.
    appendNumber(d, (p.x + left) * placement.scale - placement.originX);
    d.push_back(',');
    appendNumber(d, (p.y + top) * placement.scale - placement.originY);
  };
  for (const potrace_path_t* path = state->plist; path; path = path->next) {
    const potrace_curve_t& curve = path->curve;
    if (curve.n <= 0) continue;
    d.push_back('M');
    // The curve is cyclic: the end point of its last segment is where the first one starts.
    point(curve.c[curve.n - 1][2]);
    for (int i = 0; i < curve.n; ++i) {
      if (curve.tag[i] == POTRACE_CURVETO) {
        d.push_back('C');
        point(curve.c[i][0]);
        d.push_back(' ');
        point(curve.c[i][1]);
        d.push_back(' ');
        point(curve.c[i][2]);
      } else {
        // A corner is two straight lines, through the vertex in c[i][1] to the end in c[i][2];
        // c[i][0] is unused for this tag.
        d.push_back('L');
        point(curve.c[i][1]);
        d.push_back(' ');
        point(curve.c[i][2]);
      }
    }
    d.push_back('Z');
  }
  return d;
}

}  // namespace pimora
