/*
 * These tests pin down the pixel rules of Surface and its helpers: packed premultiplied ARGB
 * values, rows that may be longer than the visible width, filling clipped to the bounds, and
 * moving without losing or sharing the pixels. Each test builds small surfaces and checks single
 * pixels or a count of set pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/raster/Surface.h"
#include "platform/raster/SurfaceOps.h"

namespace pimora::platform {
namespace {

TEST(SurfaceTest, PremultiplyRoundTripsEveryPremultipliedValue) {
  for (std::uint32_t a = 0; a < 256; ++a) {
    // A premultiplied channel cannot exceed its alpha, so c stops at a. At alpha 0 only the value
    // 0 remains.
    for (std::uint32_t c = 0; c <= a; ++c) {
      const std::uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
      ASSERT_EQ(premultiply(unpremultiply(p)), p) << "alpha " << a << " channel " << c;
    }
  }
  EXPECT_EQ(unpremultiply(0x00123456), 0u);
}

TEST(SurfaceTest, CloneCopiesASurfaceWithAWideStride) {
  // Rows of 3 pixels stored 8 pixels apart, as an adopted foreign buffer may be.
  const int stride = 8 * 4;
  // Row 1 starts at index 8, not 3. Cairo does not copy this buffer, so the vector must outlive
  // the surface that wraps it.
  std::vector<std::uint32_t> pixels(8 * 2, 0);
  pixels[0] = 0xFF010203;
  pixels[2] = 0xFF040506;
  pixels[8 + 1] = 0xFF070809;
  const Surface wide = Surface::adopt(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, 3, 2, stride));
  ASSERT_EQ(wide.stride(), stride);
  const Surface copy = wide.clone();
  ASSERT_EQ(copy.width(), 3);
  EXPECT_EQ(copy.getPixel(0, 0), 0xFF010203u);
  EXPECT_EQ(copy.getPixel(2, 0), 0xFF040506u);
  EXPECT_EQ(copy.getPixel(1, 1), 0xFF070809u);
  EXPECT_EQ(copy.getPixel(0, 1), 0u);
}

TEST(SurfaceTest, FillRectClampsWildRectangles) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    Rect rect;
    // The surface has 4 x 3 = 12 pixels. The fractional case spans 0.5 to 1.5 on both axes and so
    // touches 2 x 2 = 4 pixels.
    std::size_t filled;
  } cases[] = {
      {"huge", {-1e300, -1e300, inf, inf}, 12}, {"huge finite", {-3e9, -3e9, 6e9, 6e9}, 12},
      {"nan origin", {nan, 0, 2, 2}, 0},        {"nan size", {0, 0, nan, 2}, 0},
      {"fractional", {0.5, 0.5, 1, 1}, 4},      {"outside", {10, 10, 2, 2}, 0},
  };
  for (const auto& c : cases) {
    Surface s(4, 3);
    s.fillRect(c.rect, 0xFFFFFFFF);
    EXPECT_EQ(countSetPixels(s), c.filled) << c.name;
  }
}

TEST(SurfaceTest, MovedSurfacesKeepWorking) {
  Surface a = Surface::filled(4, 4, 0xFF00FF00);
  Surface dst(4, 4);
  copyOver(a, dst, 0, 0);  // gives both their pixman image
  Surface b = std::move(a);
  Surface c(2, 2);
  // Drawing from c first means the move assignment below has to replace a source that has already
  // been used.
  copyOver(c, dst, 0, 0);
  c = std::move(b);
  Surface target(4, 4);
  copyOver(c, target, 1, 1);
  EXPECT_TRUE(a.empty());
  // A 4 x 4 source placed at (1, 1) is cut by the target's edge to 3 x 3 = 9 pixels.
  EXPECT_EQ(countSetPixels(target), 9u);
  EXPECT_EQ(target.getPixel(3, 3), 0xFF00FF00u);
}

}  // namespace
}  // namespace pimora::platform
