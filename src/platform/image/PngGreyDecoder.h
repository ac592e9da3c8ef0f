#pragma once

#include <cstdint>
#include <span>

#include "platform/image/ImageDecodeResult.h"

namespace pimora::platform {

/// Whether the bytes start with the PNG signature.
bool looksLikePng(std::span<const std::uint8_t> bytes);

/// Decodes PNG bytes of any colour type into grey laid over white paper, scaled down to the
/// working size while rows are read. The declared size is checked against the limits before
/// any pixel is decoded.
ImageDecodeResult decodePngGrey(std::span<const std::uint8_t> bytes,
                                const ImageDecodeLimits& limits);

}  // namespace pimora::platform
