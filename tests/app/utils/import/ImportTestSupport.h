#pragma once

#include <cairo.h>

#include <functional>

#include "platform/image/GreyImage.h"
#include "utils/import/Mask.h"

namespace pimora::testing {

/// A white page of the given size with black ink drawn by `draw` (line width 4 unless set).
inline platform::GreyImage drawPage(int width, int height,
                                    const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 4);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  platform::GreyImage page(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) page.at(x, y) = static_cast<std::uint8_t>(row[x] & 0xFF);
  }
  cairo_surface_destroy(surface);
  return page;
}

/// The rectangle's outline.
inline void box(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_stroke(cr);
}
/// A straight line.
inline void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

/// How many pixels of the label map inside the rectangle carry each label (index = label).
inline std::vector<int> labelsIn(const LabelMap& labels, int x0, int y0, int x1, int y1,
                                 int count) {
  std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++seen[labels.at(x, y)];
  return seen;
}

}  // namespace pimora::testing
