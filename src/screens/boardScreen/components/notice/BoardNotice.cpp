/*
 * Builds a centred message from a text label over a pill drawn with cairo, all in the constructor.
 * The label is made first because its measured height decides the pill's height; the pill is still
 * added first, so that it lies behind the text.
 */
#include "screens/boardScreen/components/notice/BoardNotice.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/vo/enum/AlignTextMode.h"
#include "platform/display/Bitmap.h"
#include "platform/raster/Surface.h"
#include "utils/view/TextHelper.h"

namespace pimora {

namespace {

// A pill (a rectangle with half-circle ends) of w x h pixels with a rim.
platform::Surface drawPill(int w, int h, double rim) {
  platform::Surface surface(w, h);
  if (surface.empty()) return surface;
  cairo_t* cr = cairo_create(surface.cairo());
  // A stroke is centred on its path, so the path is drawn in by half the rim to keep the whole
  // line on the surface. For 400 x 80 with a rim of 4 the radius is 38 and the arc centres lie at
  // x 40 and 360.
  const double r = std::min(w, h) / 2.0 - rim / 2;
  const double left = rim / 2 + r;
  const double right = w - rim / 2 - r;
  cairo_new_path(cr);
  cairo_arc(cr, right, h / 2.0, r, -std::numbers::pi / 2, std::numbers::pi / 2);
  // Cairo joins this arc to the end of the first with a straight line, the bottom edge; closing
  // the path adds the top edge.
  cairo_arc(cr, left, h / 2.0, r, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
  auto channel = [](std::uint32_t rgb, int shift) { return ((rgb >> shift) & 0xFF) / 255.0; };
  const std::uint32_t bg = BoardNotice::BACKGROUND_COLOR;
  const std::uint32_t fg = BoardNotice::TEXT_COLOR;
  cairo_set_source_rgba(cr, channel(bg, 16), channel(bg, 8), channel(bg, 0), 0.96);
  // The path is preserved because the stroke below reuses it.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, channel(fg, 16), channel(fg, 8), channel(fg, 0));
  cairo_set_line_width(cr, rim);
  cairo_stroke(cr);
  cairo_destroy(cr);
  surface.markDirty();
  return surface;
}

}  // namespace

BoardNotice::BoardNotice(const std::string& text, double stageWidth, double stageHeight, double k)
    : _text(text) {
  setName("boardNotice");
  setMouseEnabled(false);
  setMouseChildren(false);
  const double width = std::min(WIDTH * k, stageWidth * 0.94);
  const double padding = PADDING * k;
  auto label = TextHelper::getTextField(text, FONT_SIZE, TEXT_COLOR, AlignTextMode::CENTER,
                                        "center", width - 2 * padding, -1, true, false, true);
  const platform::Rect textBounds = label->getBounds(label.get());
  const double height = std::max(textBounds.height + 2 * padding, 2 * padding);
  auto pill = std::make_shared<platform::Bitmap>(
      drawPill(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)), RIM * k));
  pill->setName("pill");
  addChild(pill);
  // Subtracting the top of the bounds makes up for text that does not start at 0. With a height of
  // 80 and bounds from -10, 40 high, the label goes to y 30 and its text starts at 20.
  label->setPosition(width / 2, (height - textBounds.height) / 2 - textBounds.y);
  addChild(label);
  setPosition(std::trunc((stageWidth - width) / 2), std::trunc((stageHeight - height) / 2));
}

}  // namespace pimora
