#include "utils/import/LineThreshold.h"

#include <algorithm>
#include <cmath>

namespace pimora {
namespace {

/// The paper is estimated in blocks of about this fraction of the page's longer side.
constexpr double kBlockFraction = 1.0 / 24;
/// A paper level is never taken darker than this, so a dark blot stays dark.
constexpr int kDarkestPaper = 96;
/// Lines must be at least this much darker than the paper, on a 0-255 scale.
constexpr int kMinContrast = 40;

}  // namespace

int LineThreshold::otsuLevel(const std::array<std::uint32_t, 256>& histogram) {
  double total = 0, sum = 0;
  for (int i = 0; i < 256; ++i) {
    total += histogram[i];
    sum += static_cast<double>(i) * histogram[i];
  }
  if (total == 0) return 0;
  double weightDark = 0, sumDark = 0, best = -1;
  int level = 0;
  for (int t = 0; t < 256; ++t) {
    weightDark += histogram[t];
    if (weightDark == 0) continue;
    const double weightLight = total - weightDark;
    if (weightLight == 0) break;
    sumDark += static_cast<double>(t) * histogram[t];
    const double meanDark = sumDark / weightDark;
    const double meanLight = (sum - sumDark) / weightLight;
    const double between =
        weightDark * weightLight * (meanDark - meanLight) * (meanDark - meanLight);
    if (between > best) {
      best = between;
      level = t;
    }
  }
  return level;
}

platform::GreyImage LineThreshold::flattenPaper(const platform::GreyImage& page) {
  if (page.empty()) return page;
  const int block =
      std::max(4, static_cast<int>(std::max(page.width, page.height) * kBlockFraction));
  const int bw = (page.width + block - 1) / block;
  const int bh = (page.height + block - 1) / block;
  // The brightest value of each block, then of each block with its neighbours, so a block
  // that is all ink takes the paper around it.
  Grid<std::uint8_t> brightest(bw, bh, 0);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      std::uint8_t& b = brightest.at(x / block, y / block);
      b = std::max(b, page.at(x, y));
    }
  }
  Grid<std::uint8_t> paper(bw, bh, 0);
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      int level = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = bx + dx, ny = by + dy;
          if (nx >= 0 && ny >= 0 && nx < bw && ny < bh)
            level = std::max<int>(level, brightest.at(nx, ny));
        }
      }
      paper.at(bx, by) = static_cast<std::uint8_t>(std::max(level, kDarkestPaper));
    }
  }
  // Each pixel divided by the paper level, blended between block centres.
  platform::GreyImage flat(page.width, page.height);
  for (int y = 0; y < page.height; ++y) {
    const double fy = std::clamp((y + 0.5) / block - 0.5, 0.0, bh - 1.0);
    const int y0 = static_cast<int>(fy);
    const int y1 = std::min(y0 + 1, bh - 1);
    const double ty = fy - y0;
    for (int x = 0; x < page.width; ++x) {
      const double fx = std::clamp((x + 0.5) / block - 0.5, 0.0, bw - 1.0);
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, bw - 1);
      const double tx = fx - x0;
      const double level = (paper.at(x0, y0) * (1 - tx) + paper.at(x1, y0) * tx) * (1 - ty) +
                           (paper.at(x0, y1) * (1 - tx) + paper.at(x1, y1) * tx) * ty;
      const double value = 255.0 * page.at(x, y) / level;
      flat.at(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
  }
  return flat;
}

Mask LineThreshold::findLines(const platform::GreyImage& page) {
  Mask lines(page.width, page.height, 0);
  if (page.empty()) return lines;
  const platform::GreyImage flat = flattenPaper(page);
  std::array<std::uint32_t, 256> histogram{};
  for (const std::uint8_t v : flat.pixels) ++histogram[v];
  const int level = otsuLevel(histogram);
  // Otsu always splits somewhere; on a blank sheet the split is noise, not ink.
  if (255 - level < kMinContrast / 2) return lines;
  double darkSum = 0, darkCount = 0;
  for (int i = 0; i <= level; ++i) {
    darkSum += static_cast<double>(i) * histogram[i];
    darkCount += histogram[i];
  }
  if (darkCount == 0 || 255 - darkSum / darkCount < kMinContrast) return lines;
  for (std::size_t i = 0; i < flat.pixels.size(); ++i)
    lines.cells[i] = flat.pixels[i] <= level ? 1 : 0;
  return lines;
}

}  // namespace pimora
