#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/image/ImageDecodeResult.h"

namespace pimora::platform {

/// Recognises PNG, JPEG or SVG bytes by their content (never by a file name) and decodes them
/// into a grey picture at the working size; anything else is "not an image".
ImageDecodeResult decodeGreyImage(std::span<const std::uint8_t> bytes,
                                  const ImageDecodeLimits& limits = {});

/// Reads a file (a regular file no bigger than the limit) and decodes it as decodeGreyImage.
ImageDecodeResult readGreyImage(const std::filesystem::path& path,
                                const ImageDecodeLimits& limits = {});

/// A short phrase for the error, e.g. "is not an image".
const char* describe(ImageDecodeError error);

}  // namespace pimora::platform
