#include "utils/import/PieceFinder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "utils/import/Components.h"
#include "utils/import/DistanceField.h"
#include "utils/import/LineThreshold.h"

namespace pimora {

int PieceFinder::gapRadius(int pageWidth, const Options& options) {
  // Half the gap, rounded up, so a gap of the full width has no pixel farther than the
  // radius from the line ends on both sides.
  return std::max(1, static_cast<int>(std::ceil(pageWidth * options.gapFraction / 2)));
}

PieceFinder::Result PieceFinder::find(const platform::GreyImage& page, const Options& options) {
  return findInLines(LineThreshold::findLines(page), options);
}

Mask PieceFinder::cropToDrawing(const Mask& lines, double marginFraction) {
  int x0 = lines.width, y0 = lines.height, x1 = -1, y1 = -1;
  for (int y = 0; y < lines.height; ++y) {
    for (int x = 0; x < lines.width; ++x) {
      if (!lines.at(x, y)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return lines;
  const int margin =
      std::max(2, static_cast<int>(std::max(lines.width, lines.height) * marginFraction));
  x0 = std::max(0, x0 - margin);
  y0 = std::max(0, y0 - margin);
  x1 = std::min(lines.width - 1, x1 + margin);
  y1 = std::min(lines.height - 1, y1 + margin);
  Mask cropped(x1 - x0 + 1, y1 - y0 + 1, 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cropped.at(x - x0, y - y0) = lines.at(x, y);
  return cropped;
}

PieceFinder::Result PieceFinder::findInLines(Mask lines, const Options& options) {
  Result result;
  const int w = lines.width, h = lines.height;
  result.pieces = LabelMap(w, h, 0);
  result.areas = {0};
  if (w <= 0 || h <= 0) {
    result.lines = std::move(lines);
    return result;
  }
  // The page gets a margin of paper, so the outside is one area all round even where the
  // drawing runs up to the page's edge; an area open to the edge is part of the outside.
  const int r = gapRadius(w, options);
  const int pad = r + 2;
  const int pw = w + 2 * pad, ph = h + 2 * pad;
  Mask padded(pw, ph, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) padded.at(x + pad, y + pad) = lines.at(x, y);

  // Seeds: light pixels farther than the radius from every line.
  const std::uint32_t radius = static_cast<std::uint32_t>(r) * DistanceField::STRAIGHT;
  const Grid<std::uint32_t> distance = DistanceField::compute(padded);
  Mask seeds(pw, ph, 0);
  for (std::size_t i = 0; i < seeds.size(); ++i)
    seeds.cells[i] = distance.cells[i] > radius ? 1 : 0;
  int count = 0;
  LabelMap labels = Components::label(seeds, count);
  const std::int32_t outside = labels.at(0, 0);

  // Back out to the lines through every light pixel.
  for (std::size_t i = 0; i < padded.size(); ++i) padded.cells[i] = padded.cells[i] ? 0 : 1;
  Components::grow(labels, padded);

  LabelMap cropped(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) cropped.at(x, y) = labels.at(x + pad, y + pad);

  const std::vector<std::int64_t> areas = Components::areas(cropped, count);
  const double side = std::max(w, h) * options.minPieceFraction;
  const auto minArea = static_cast<std::int64_t>(side * side);
  std::vector<int> kept;
  for (int id = 1; id <= count; ++id) {
    if (id == outside || areas[id] == 0) continue;
    if (areas[id] < minArea) {
      ++result.merged;
      continue;
    }
    kept.push_back(id);
  }
  std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return areas[a] > areas[b]; });
  std::vector<std::int32_t> table(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t n = 0; n < kept.size(); ++n) {
    table[kept[n]] = static_cast<std::int32_t>(n + 1);
    result.areas.push_back(areas[kept[n]]);
  }
  Components::renumber(cropped, table);
  result.pieces = std::move(cropped);
  result.count = static_cast<int>(kept.size());
  result.lines = std::move(lines);
  return result;
}

}  // namespace pimora
