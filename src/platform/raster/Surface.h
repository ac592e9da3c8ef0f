#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Geometry.h"

union pixman_image;

namespace pimora::platform {

/// A raster of premultiplied ARGB32 pixels (a Cairo image surface). A fully
/// transparent pixel reads 0; new surfaces are empty. Movable, not copyable:
/// use clone() for a copy.
class Surface {
 public:
  /// A 0 x 0 surface.
  Surface() = default;
  /// An empty (transparent) surface; sizes below 0 count as 0.
  Surface(int width, int height);
  /// A surface filled with one straight colour 0xAARRGGBB.
  static Surface filled(int width, int height, std::uint32_t argb);
  /// Takes ownership of a Cairo image surface of format ARGB32.
  static Surface adopt(cairo_surface_t* surface);

  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  /// Bytes per row of the pixel buffer.
  int stride() const { return stride_; }
  /// Start of the pixel rows (premultiplied ARGB32 in native byte order); null when empty.
  /// Inline: the hot pixel loops call it per row.
  std::uint32_t* row(int y) {
    return data_
               ? reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_)
               : nullptr;
  }
  const std::uint32_t* row(int y) const { return const_cast<Surface*>(this)->row(y); }
  /// The Cairo surface; null for a 0 x 0 surface.
  cairo_surface_t* cairo() const { return surface_; }
  /// A pixman image over the same pixels (made once, kept with the surface); null when empty.
  /// Flush before compositing with it and mark dirty after writing through it. Made on first
  /// use, so the first call must not race with another thread.
  pixman_image* pixman() const;
  /// A second pixman image over the same pixels, for drawing the surface under a transform:
  /// its transform and filter are set per draw and stay set (setting them again allocates
  /// nothing), so that pixman() stays plain. Made on first use, like pixman().
  pixman_image* sampler() const;
  /// Makes the sampler now, with room for its transform, so that drawing the surface turned
  /// later makes nothing (for surfaces made ahead in pools).
  void prepareSampler() const;

  /// The pixel at (x, y) as straight 0xAARRGGBB; 0 outside the surface.
  std::uint32_t getPixel(int x, int y) const;
  /// Sets one pixel from straight 0xAARRGGBB; ignored outside the surface.
  void setPixel(int x, int y, std::uint32_t argb);
  /// Fills a rectangle (clipped to the surface) with straight 0xAARRGGBB, replacing what was there.
  void fillRect(const Rect& rect, std::uint32_t argb);
  /// Sets every pixel to transparent.
  void clear();
  /// Copies the pixels of a surface of the same size into this one (nothing otherwise).
  void copyPixelsFrom(const Surface& other);
  /// A deep copy.
  Surface clone() const;

  /// Call before reading or writing pixels directly after Cairo drew into the surface.
  void flush() const;
  /// Call after writing pixels directly, before Cairo draws from or into the surface again.
  void markDirty();

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  /// The image surface's pixel buffer (fixed for the surface's life), kept to spare a library
  /// call per row.
  unsigned char* data_ = nullptr;
  /// A new pixman image over the pixels (for pixman() and sampler()).
  pixman_image* wrapPixels() const;

  mutable pixman_image* pixman_ = nullptr;
  mutable pixman_image* sampler_ = nullptr;
};

/// Straight 0xAARRGGBB to premultiplied ARGB32.
std::uint32_t premultiply(std::uint32_t argb);
/// Premultiplied ARGB32 to straight 0xAARRGGBB.
std::uint32_t unpremultiply(std::uint32_t pixel);

}  // namespace pimora::platform
