#pragma once

#include <cstdint>
#include <span>

#include "platform/image/ImageDecodeResult.h"

namespace pimora::platform {

/// Whether the bytes look like SVG text: an `<svg` element within the first kilobytes.
bool looksLikeSvg(std::span<const std::uint8_t> bytes);

/// Draws SVG bytes (librsvg) on white paper, the longer side at the working size, and gives
/// the grey picture. The document is read from memory with no base location, so it cannot
/// pull in other files.
ImageDecodeResult decodeSvgGrey(std::span<const std::uint8_t> bytes,
                                const ImageDecodeLimits& limits);

}  // namespace pimora::platform
