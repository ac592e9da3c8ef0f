/*
 * Lays out plain or marked-up text with Pango and draws it into a cached surface for the renderer.
 * Setters store a value and mark layout and surface as out of date; no measuring happens until a
 * getter or a render calls ensureLayout, which computes size, baseline, box and text origin
 * together. Both kinds of text are first turned into Pango markup, so the layout has a single
 * input path. Rendering then reuses the last surface while the requested scale stays close to the
 * one it was drawn at.
 */
#include "platform/text/TextField.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextMarkup.h"

namespace pimora::platform {
namespace {

void setSourceRgb(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

PangoAlignment pangoAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return PANGO_ALIGN_CENTER;
    case TextAlign::Right:
      return PANGO_ALIGN_RIGHT;
    case TextAlign::Left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

double alignFactor(TextAlign align) {
  return align == TextAlign::Center ? 0.5 : align == TextAlign::Right ? 1.0 : 0.0;
}

}  // namespace

/// The field's own Pango context and layout. Metrics are not hinted and glyph
/// positions not rounded, so the layout measures the same at every scale.
struct TextField::Pango {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;

  Pango() {
    // The default font map belongs to Pango and is not released here; the new context is ours and
    // is released in the destructor.
    context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // The context keeps its own copy of the options, so they can be freed at once.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    layout = pango_layout_new(context);
  }
  ~Pango() {
    g_object_unref(layout);
    g_object_unref(context);
  }
  Pango(const Pango&) = delete;
  Pango& operator=(const Pango&) = delete;
};

TextField::TextField() = default;
TextField::~TextField() = default;

void TextField::changed() {
  layoutDirty_ = true;
  surfaceDirty_ = true;
  invalidate();
}

void TextField::setText(std::string text) {
  // The same string counts as unchanged only if it was also set as plain text; "<b>" set as markup
  // has to be translated again.
  if (!html_ && text == source_) return;
  source_ = std::move(text);
  html_ = false;
  translateMarkup();
  changed();
}

void TextField::setHtmlText(std::string markup) {
  if (html_ && markup == source_) return;
  source_ = std::move(markup);
  html_ = true;
  translateMarkup();
  changed();
}

void TextField::translateMarkup() {
  markupFailed_ = false;
  if (!html_) {
    pangoMarkup_ = TextMarkup::escape(source_);
    return;
  }
  std::string error;
  if (auto markup = TextMarkup::toPango(source_, FontRegistry::shared(), markupScale_, &error)) {
    pangoMarkup_ = std::move(*markup);
    return;
  }
  markupFailed_ = true;
  std::string shown = source_.substr(0, 60);
  log::warn("text: bad markup (" + error + ") in \"" + shown + (source_.size() > 60 ? "..." : "") +
            "\"; shown as plain text");
  pangoMarkup_ = TextMarkup::escape(source_);
  // Escaping handles markup characters but cannot repair bytes that are not UTF-8, so such text is
  // shown as empty.
  if (!TextMarkup::validPango(pangoMarkup_)) pangoMarkup_.clear();  // not UTF-8
}

std::string TextField::text() const {
  ensureLayout();
  return pango_layout_get_text(pango_->layout);
}

void TextField::setFormat(const TextFormat& format) {
  if (format == format_) return;
  format_ = format;
  changed();
}

void TextField::setMarkupScale(double scale) {
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (!(scale > 0) || scale == markupScale_) return;
  markupScale_ = scale;
  // Only the markup translation uses this scale; escaped plain text does not depend on it.
  if (html_) translateMarkup();
  changed();
}

void TextField::setAutoSize(AutoSize mode) {
  if (mode == autoSize_) return;
  autoSize_ = mode;
  changed();
}

void TextField::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  changed();
}

void TextField::setBorder(bool on) {
  if (on == border_) return;
  border_ = on;
  changed();
}

void TextField::setFieldWidth(double width) {
  // Negative widths and NaN all become -1, which ensureLayout reads as "fit the text". NaN must
  // not be stored: it never equals itself, so the check below would report a change on every call.
  if (!(width >= 0)) width = -1;
  if (width == fieldWidth_) return;
  fieldWidth_ = width;
  changed();
}

void TextField::setFieldHeight(double height) {
  if (!(height >= 0)) height = -1;
  if (height == fieldHeight_) return;
  fieldHeight_ = height;
  changed();
}

double TextField::textWidth() const {
  ensureLayout();
  return textWidth_;
}

double TextField::textHeight() const {
  ensureLayout();
  return textHeight_;
}

Rect TextField::box() const {
  ensureLayout();
  return box_;
}

double TextField::baseline() const {
  ensureLayout();
  return baseline_;
}

int TextField::numLines() const {
  ensureLayout();
  return lines_;
}

void TextField::ensureLayout() const {
  if (!layoutDirty_) return;
  if (!pango_) pango_ = std::make_unique<Pango>();
  PangoLayout* layout = pango_->layout;
  const FontRegistry& fonts = FontRegistry::shared();

  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, fonts.familyList(format_.font).c_str());
  // A size that is zero, negative or not finite is laid out as 1.
  const double size = std::isfinite(format_.size) && format_.size > 0 ? format_.size : 1;
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  const bool bold = format_.bold || fonts.isBold(format_.font);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  pango_layout_set_spacing(layout, static_cast<int>(std::max(0.0, format_.leading) * PANGO_SCALE));
  pango_layout_set_alignment(layout, pangoAlignment(format_.align));
  const bool wraps = wordWrap_ && fieldWidth_ >= 0;
  if (wraps) {
    // Pango takes a negative width as "no limit", so a field narrower than its two gutters is held
    // at 1 unit to keep it wrapping.
    const double inner = std::max(1.0, fieldWidth_ - 2 * kGutter);
    pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(layout, -1);
  }
  // This parses the string as markup, which is why plain text has to arrive escaped.
  pango_layout_set_markup(layout, pangoMarkup_.c_str(), static_cast<int>(pangoMarkup_.size()));

  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  textWidth_ = static_cast<double>(logical.width) / PANGO_SCALE;
  textHeight_ = static_cast<double>(logical.height) / PANGO_SCALE;
  baseline_ = kGutter + static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  lines_ = pango_layout_get_line_count(layout);

  // A wrapping field keeps its set width even when auto-sizing, because the lines were broken to
  // that width; only its height then follows the text.
  const bool fitWidth = fieldWidth_ < 0 || (autoSize_ != AutoSize::None && !wraps);
  const double width = fitWidth ? textWidth_ + 2 * kGutter : fieldWidth_;
  const bool fitHeight = fieldHeight_ < 0 || autoSize_ != AutoSize::None;
  const double height = fitHeight ? textHeight_ + 2 * kGutter : fieldHeight_;
  double left = 0;
  // The field's local origin stays at the anchor of the auto-size: a width of 100 spans -50 to 50
  // for Center and -100 to 0 for Right.
  if (autoSize_ == AutoSize::Center) left = -width / 2;
  if (autoSize_ == AutoSize::Right) left = -width;
  box_ = Rect{left, 0, width, height};

  // A wrapping layout aligns its lines in its own width, from its own left
  // edge; otherwise the text block is placed in the box by the alignment.
  double x = left + kGutter;
  if (!wraps) {
    // Shares out the free room: with 100 units between the gutters and text 40 wide, Center moves
    // it by 30 and Right by 60. Subtracting logical.x cancels the layout's own offset, so the
    // visible block starts exactly there.
    x += (width - 2 * kGutter - textWidth_) * alignFactor(format_.align) -
         static_cast<double>(logical.x) / PANGO_SCALE;
  }
  textOrigin_ = Point{x, kGutter - static_cast<double>(logical.y) / PANGO_SCALE};
  layoutDirty_ = false;
}

Surface TextField::renderToSurface(double scale) const {
  ensureLayout();
  if (!(scale > 0) || !std::isfinite(scale)) return {};
  // Rounds up so no partial pixel is cut off. The small subtraction absorbs floating-point noise:
  // 100 * 1.1 comes out just above 110 and would otherwise give 111 pixels.
  const int width = static_cast<int>(std::ceil(box_.width * scale - 1e-6));
  const int height = static_cast<int>(std::ceil(box_.height * scale - 1e-6));
  if (width <= 0 || height <= 0) return {};
  Surface surface(width, height);
  cairo_t* cr = cairo_create(surface.cairo());
  cairo_scale(cr, scale, scale);
  // Moves the box's corner to the surface's corner; an auto-sized Center or Right box starts at a
  // negative x and would be clipped otherwise.
  cairo_translate(cr, -box_.x, -box_.y);
  PangoLayout* layout = pango_->layout;
  pango_cairo_update_layout(cr, layout);
  setSourceRgb(cr, format_.color);
  cairo_move_to(cr, textOrigin_.x, textOrigin_.y);
  pango_cairo_show_layout(cr, layout);
  if (border_) {
    // One device pixel in local units. Insetting by half of it keeps the whole stroke on the
    // surface: at scale 2 the line is 0.5 wide and its centre lies 0.25 inside the edge.
    const double px = 1 / scale;
    cairo_rectangle(cr, box_.x + px / 2, box_.y + px / 2, box_.width - px, box_.height - px);
    cairo_set_line_width(cr, px);
    setSourceRgb(cr, kBorderColor);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  surface.flush();
  // Back to measuring in local units.
  pango_context_set_matrix(pango_->context, nullptr);
  // The layout caches results made for the drawing matrix; this drops them so that later
  // measurements start afresh.
  pango_layout_context_changed(layout);
  return surface;
}

RenderContent TextField::renderContent(double pixelScale) {
  if (!(pixelScale > 0) || !std::isfinite(pixelScale)) return {};
  ensureLayout();
  if (box_.empty()) return {};
  // Limits the longer side to about kMaxSide pixels; beyond that the surface is drawn smaller and
  // stretched through dest_. The empty-box check above keeps the divisor from being zero.
  const double scale = std::min(pixelScale, kMaxSide / std::max(box_.width, box_.height));
  const double change = scale_ > 0 ? std::abs(scale / scale_ - 1) : 1;
  // True when two calls in a row ask for the same scale and the surface was drawn at one more than
  // 0.1% away. During a zoom the scale differs on each call, so small steps reuse the old surface
  // and only the resting scale costs a redraw.
  const bool settled = scale == lastAskedScale_ && change > 1e-3;
  lastAskedScale_ = scale;
  if (surfaceDirty_ || scale_ == 0 || change > kRescaleThreshold || settled) {
    surface_ = renderToSurface(scale);
    scale_ = scale;
    // Uses the rounded-up pixel size rather than the box, so pixels are not squeezed: a box 10.3
    // wide at scale 2 gets 21 pixels and is placed 10.5 wide.
    dest_ = Rect{box_.x, box_.y, surface_.width() / scale, surface_.height() / scale};
    surfaceDirty_ = false;
    ++renders_;
  } else if (change > 1e-3) {
    // Drawn at a nearby scale for now; asked again next frame, it is drawn sharp once the
    // scale holds still.
    invalidate();
  }
  if (surface_.empty()) return {};
  RenderContent content;
  // The field keeps the surface; the content only points to it, and the next redraw replaces what
  // it shows.
  content.surface = &surface_;
  content.dest = dest_;
  return content;
}

}  // namespace pimora::platform
