/*
 * Keeps a raster's pixels in one Cairo image surface and lends the same memory to pixman through
 * two images made on first use. Straight colours are premultiplied as they are written and divided
 * out again as single pixels are read. Direct access follows Cairo's protocol: flush before
 * touching the buffer, mark dirty after changing it. A surface that could not be made keeps a null
 * handle and zero sizes, and the pixel methods turn into no-ops on that state.
 */
#include "platform/raster/Surface.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pimora::platform {

// Adding 127 before dividing by 255 rounds to nearest: channel 200 at alpha 128 gives (25600 +
// 127) / 255 = 100. A channel of 255 becomes exactly the alpha, so no result exceeds it, which the
// blending relies on.
std::uint32_t premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
         mul(argb & 0xFF);
}

// Premultiplying loses precision at low alpha, so a round trip may be off: 200 at alpha 128 is
// stored as 100 and comes back as (25500 + 64) / 128 = 199. Alpha 0 has no colour to recover and
// gives 0.
std::uint32_t unpremultiply(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : pixel;
  // The cap matters for pixels with a channel above their alpha, where the quotient would pass 255
  // and spill into the neighbouring channel.
  auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (div((pixel >> 16) & 0xFF) << 16) | (div((pixel >> 8) & 0xFF) << 8) |
         div(pixel & 0xFF);
}

Surface::Surface(int width, int height) {
  if (width <= 0 || height <= 0) return;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not null. The sizes are set only after this
  // check, so a failed allocation looks just like a 0 x 0 surface.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return;
  }
  width_ = width;
  height_ = height;
  stride_ = cairo_image_surface_get_stride(surface_);
  data_ = cairo_image_surface_get_data(surface_);
}

Surface Surface::filled(int width, int height, std::uint32_t argb) {
  Surface s(width, height);
  s.fillRect(Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}, argb);
  return s;
}

// Ownership passes in every case: a surface that fails the checks is destroyed here and an empty
// Surface returned, so the caller must not release or use its reference afterwards.
Surface Surface::adopt(cairo_surface_t* surface) {
  Surface s;
  if (!surface) return s;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
      cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0) {
    cairo_surface_destroy(surface);
    return s;
  }
  s.surface_ = surface;
  s.width_ = cairo_image_surface_get_width(surface);
  s.height_ = cairo_image_surface_get_height(surface);
  // The stride comes from the surface itself, since it can be wider than the width needs, as with
  // a view into a larger image.
  s.stride_ = cairo_image_surface_get_stride(surface);
  s.data_ = cairo_image_surface_get_data(surface);
  return s;
}

// The pixman images point at the pixel buffer, not at this object, so they stay valid when the
// handles move. The source is emptied so that its destructor releases nothing.
Surface::Surface(Surface&& other) noexcept
    : surface_(other.surface_),
      width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      data_(other.data_),
      pixman_(other.pixman_),
      sampler_(other.sampler_) {
  other.surface_ = nullptr;
  other.data_ = nullptr;
  other.pixman_ = nullptr;
  other.sampler_ = nullptr;
  other.width_ = other.height_ = other.stride_ = 0;
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    // The pixman images go before the Cairo surface, because they address memory that the surface
    // owns. The self-assignment test keeps the handles from being released and then taken again.
    if (pixman_) pixman_image_unref(pixman_);
    if (sampler_) pixman_image_unref(sampler_);
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    data_ = other.data_;
    pixman_ = other.pixman_;
    sampler_ = other.sampler_;
    other.surface_ = nullptr;
    other.data_ = nullptr;
    other.pixman_ = nullptr;
    other.sampler_ = nullptr;
    other.width_ = other.height_ = other.stride_ = 0;
  }
  return *this;
}

Surface::~Surface() {
  if (pixman_) pixman_image_unref(pixman_);
  if (sampler_) pixman_image_unref(sampler_);
  if (surface_) cairo_surface_destroy(surface_);
}

// Pixman borrows the buffer and does not free it, so the image must not outlive surface_. Both
// formats are 32-bit native-endian words with alpha in the top byte, so no conversion is needed.
pixman_image* Surface::wrapPixels() const {
  return pixman_image_create_bits(
      PIXMAN_a8r8g8b8, width_, height_,
      reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_)), stride_);
}

pixman_image* Surface::pixman() const {
  if (!pixman_ && surface_) pixman_ = wrapPixels();
  return pixman_;
}

pixman_image* Surface::sampler() const {
  if (!sampler_ && surface_) sampler_ = wrapPixels();
  return sampler_;
}

void Surface::prepareSampler() const {
  pixman_image* image = sampler();
  if (!image) return;
  // pixman keeps a transform other than the identity in storage of its own, made at the first
  // one set and reused by every later one.
  pixman_transform_t halved;
  // The scale itself is a placeholder; it only has to differ from the identity. It stays set on
  // the sampler until a draw puts its own transform there.
  pixman_transform_init_scale(&halved, pixman_fixed_1 / 2, pixman_fixed_1 / 2);
  pixman_image_set_transform(image, &halved);
}

std::uint32_t Surface::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  flush();
  return unpremultiply(row(y)[x]);
}

void Surface::setPixel(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  flush();
  row(y)[x] = premultiply(argb);
  markDirty();
}

// Edges are widened outwards to whole pixels, without antialiasing: a span from 1.2 to 3.2 fills
// columns 1, 2 and 3. The negated comparisons also turn away NaN sizes.
void Surface::fillRect(const Rect& rect, std::uint32_t argb) {
  if (!surface_ || !(rect.width > 0) || !(rect.height > 0)) return;
  // Clamp in floating point first: casting an out-of-range or NaN double to int is undefined.
  auto clampTo = [](double v, int hi) {
    if (!(v > 0)) return 0;
    return v >= hi ? hi : static_cast<int>(v);
  };
  const int x0 = clampTo(std::floor(rect.x), width_);
  const int y0 = clampTo(std::floor(rect.y), height_);
  const int x1 = clampTo(std::ceil(rect.right()), width_);
  const int y1 = clampTo(std::ceil(rect.bottom()), height_);
  if (x1 <= x0 || y1 <= y0) return;
  flush();
  const std::uint32_t px = premultiply(argb);
  for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, px);
  markDirty();
}

void Surface::clear() {
  if (!surface_) return;
  flush();
  // Clears whole strides, padding included; the cast makes the product 64-bit on 64-bit platforms,
  // so large surfaces do not overflow int.
  std::memset(cairo_image_surface_get_data(surface_), 0,
              static_cast<std::size_t>(stride_) * height_);
  markDirty();
}

void Surface::copyPixelsFrom(const Surface& other) {
  if (!surface_ || !other.surface_ || other.width_ != width_ || other.height_ != height_) return;
  other.flush();
  // Row by row: an adopted surface may have a wider stride than a fresh one.
  const std::size_t bytes = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) std::memcpy(row(y), other.row(y), bytes);
  markDirty();
}

// If the new surface cannot be allocated, its size differs from this one, the copy does nothing
// and the result is empty.
Surface Surface::clone() const {
  Surface copy(width_, height_);
  copy.copyPixelsFrom(*this);
  return copy;
}

void Surface::flush() const {
  if (surface_) cairo_surface_flush(surface_);
}

void Surface::markDirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
}

}  // namespace pimora::platform
