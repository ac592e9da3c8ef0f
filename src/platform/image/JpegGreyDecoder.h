#pragma once

#include <cstdint>
#include <span>

#include "platform/image/ImageDecodeResult.h"

namespace pimora::platform {

/// Whether the bytes start with a JPEG start-of-image marker.
bool looksLikeJpeg(std::span<const std::uint8_t> bytes);

/// Decodes JPEG bytes (libjpeg-turbo) into grey, scaled down to the working size while rows
/// are read (using the decoder's own 1/2, 1/4, 1/8 scaling first). The declared size is
/// checked against the limits before any pixel is decoded.
ImageDecodeResult decodeJpegGrey(std::span<const std::uint8_t> bytes,
                                 const ImageDecodeLimits& limits);

}  // namespace pimora::platform
