/*
 * Labels connected areas on a grid, measures them, spreads them outwards and renames them. A label
 * of 0 means unnumbered throughout, which is how both fills tell free pixels from taken ones. The
 * flood fill uses a stack, as order inside one area does not matter, while growing uses rings, as
 * there the order decides who gets a pixel.
 */
#include "utils/import/Components.h"

namespace pimora {

LabelMap Components::label(const Mask& mask, int& count) {
  LabelMap labels(mask.width, mask.height, 0);
  count = 0;
  std::vector<std::size_t> stack;
  const int w = mask.width, h = mask.height;
  for (std::size_t start = 0; start < mask.size(); ++start) {
    if (!mask.cells[start] || labels.cells[start]) continue;
    const std::int32_t id = ++count;
    labels.cells[start] = id;
    stack.push_back(start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      // Cells lie row after row: with a width of 10, index 23 is x 3, y 2. The edge tests below
      // need x, since i - 1 at x 0 would be the end of the row above.
      const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
      const auto visit = [&](std::size_t j) {
        if (mask.cells[j] && !labels.cells[j]) {
          labels.cells[j] = id;
          stack.push_back(j);
        }
      };
      if (x > 0) visit(i - 1);
      if (x + 1 < w) visit(i + 1);
      if (y > 0) visit(i - w);
      if (y + 1 < h) visit(i + w);
    }
  }
  return labels;
}

std::vector<std::int64_t> Components::areas(const LabelMap& labels, int count) {
  std::vector<std::int64_t> result(static_cast<std::size_t>(count) + 1, 0);
  for (const std::int32_t v : labels.cells)
    if (v >= 0 && v <= count) ++result[v];
  return result;
}

// `open` is read with the indices of `labels`, so both must have the same size. A pixel that two
// areas reach in the same step goes to the one earlier in the front.
void Components::grow(LabelMap& labels, const Mask& open, int steps) {
  const int w = labels.width, h = labels.height;
  std::vector<std::size_t> front, next;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels.cells[i]) front.push_back(i);
  }
  for (int step = 0; !front.empty() && (steps < 0 || step < steps); ++step) {
    // New pixels wait in a separate list, so one step adds one ring and no area runs ahead.
    next.clear();
    for (const std::size_t i : front) {
      const std::int32_t id = labels.cells[i];
      const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
      const auto visit = [&](std::size_t j) {
        if (open.cells[j] && !labels.cells[j]) {
          labels.cells[j] = id;
          next.push_back(j);
        }
      };
      if (x > 0) visit(i - 1);
      if (x + 1 < w) visit(i + 1);
      if (y > 0) visit(i - w);
      if (y + 1 < h) visit(i + w);
    }
    front.swap(next);
  }
}

void Components::renumber(LabelMap& labels, const std::vector<std::int32_t>& table) {
  for (std::int32_t& v : labels.cells) {
    // Each cell is looked up once by its old number, so a table of 0, 2, 1 swaps areas 1 and 2
    // cleanly.
    if (v >= 0 && static_cast<std::size_t>(v) < table.size()) v = table[v];
  }
}

}  // namespace pimora
