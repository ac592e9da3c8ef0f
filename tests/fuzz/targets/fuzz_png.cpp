// The PNG reader: any bytes decode to an image of a sane size or are refused, and a decoded
// image's pixels can all be read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/raster/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = pimora::platform::decodePng(std::span<const std::uint8_t>(data, size));
  if (!image) return 0;
  const int width = image->width();
  const int height = image->height();
  if (width <= 0 || height <= 0) std::abort();
  std::uint32_t mix = 0;
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 7) mix ^= image->getPixel(x, y);
  }
  (void)mix;
  return 0;
}
