/*
 * Renders SVG bytes with librsvg onto a white Cairo surface and converts its pixels to grey.
 * decodeSvgGrey sniffs the text, parses it, finds the document's size, draws it scaled and copies
 * the result out. The scale works both ways, so a small drawing is enlarged until its longer side
 * meets the working size. The parsed handle is released by its wrapper, while the Cairo objects
 * are released by hand on each path.
 */
#include "platform/image/SvgGreyDecoder.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/image/RowDownsampler.h"

namespace pimora::platform {
namespace {

/// How far into the file the `<svg` element is looked for.
constexpr std::size_t kSniffBytes = 4096;

struct Handle {
  RsvgHandle* handle = nullptr;
  ~Handle() {
    if (handle) g_object_unref(handle);
  }
};

/// The document's own size in pixels: its width and height, else its viewBox; 0 when neither.
void documentSize(RsvgHandle* handle, double& width, double& height) {
  width = height = 0;
  // This fails for sizes that have no pixel value of their own, such as percentages; those, and
  // zero sizes, fall through to the viewBox.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
    return;
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength w{}, h{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                       &viewBox);
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    // viewBox units serve as pixels here. The caller scales the drawing to the working size
    // anyway, so mainly the proportions matter.
    width = viewBox.width;
    height = viewBox.height;
  }
}

}  // namespace

bool looksLikeSvg(std::span<const std::uint8_t> bytes) {
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                              std::min(bytes.size(), kSniffBytes));
  // Skips leading white space and the three bytes of a UTF-8 byte order mark. The first real
  // character must open a tag, but an XML declaration or a comment may come before the svg
  // element.
  const std::size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (start == std::string_view::npos || head[start] != '<') return false;
  return head.find("<svg") != std::string_view::npos;
}

ImageDecodeResult decodeSvgGrey(std::span<const std::uint8_t> bytes,
                                const ImageDecodeLimits& limits) {
  if (!looksLikeSvg(bytes))
    return ImageDecodeResult::fail(ImageDecodeError::NotAnImage, "it is not an SVG file");
  GError* error = nullptr;
  Handle h;
  h.handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (!h.handle) {
    // The message is copied before the error that owns it is freed.
    std::string why = error && error->message ? error->message : "it cannot be read";
    if (error) g_error_free(error);
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its SVG is damaged: " + why);
  }
  // Must come before the size is asked for: lengths in inches or millimetres become pixels through
  // it, one inch being 96.
  rsvg_handle_set_dpi(h.handle, 96.0);
  double docW = 0, docH = 0;
  documentSize(h.handle, docW, docH);
  // The negated comparisons also reject NaN, which a plain test for <= 0 would let through.
  if (!(docW > 0) || !(docH > 0) || !std::isfinite(docW) || !std::isfinite(docH)) {
    return ImageDecodeResult::fail(ImageDecodeError::Damaged,
                                   "its SVG has no size (no width, height or viewBox)");
  }
  // A 200x100 document at working side 1000 gets a scale of 5 and becomes 1000x500.
  const double scale = limits.workingSide / std::max(docW, docH);
  const int width = std::max(1, static_cast<int>(std::lround(docW * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(docH * scale)));

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo returns a surface object even when it fails, so the status tells the outcome and the
  // object still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "out of memory");
  }
  cairo_t* cr = cairo_create(surface);
  // Cairo starts the surface transparent; the white paint makes it opaque before the document is
  // drawn over it.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  // The outcome is kept and acted on below, after the Cairo objects have been released.
  const bool drawn = rsvg_handle_render_document(h.handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);

  GreyImage image(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may exceed width * 4, so rows are located with it.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Opaque after the white paint, so premultiplied equals straight.
      const std::uint32_t p = row[x];
      image.at(x, y) =
          greyOverWhite(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p), 255);
    }
  }
  cairo_surface_destroy(surface);
  if (!drawn) return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its SVG cannot be drawn");
  return ImageDecodeResult::ok(std::move(image));
}

}  // namespace pimora::platform
