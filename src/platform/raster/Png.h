#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/raster/Surface.h"

namespace pimora::platform {

/// PNG bytes (8-bit straight RGBA; transparent pixels written as 0) at a zlib level 0-9;
/// empty on failure or for an empty surface.
std::vector<std::uint8_t> encodePng(const Surface& surface, int compressionLevel = 1);

/// Writes a PNG through a temporary file in the same folder, flushed and renamed over the
/// target, so the old file stays whole on failure; false (and no temporary left) on failure.
bool writePng(const Surface& surface, const std::filesystem::path& path, int compressionLevel = 1);

/// Decodes a PNG of any colour type and bit depth into premultiplied ARGB32; nullopt on
/// truncated, corrupt or oversized (over 64M pixels or 32767 a side) input.
std::optional<Surface> decodePng(std::span<const std::uint8_t> bytes);

/// The width and height a PNG's header gives, read without decoding; nullopt when the bytes
/// do not start like a PNG with a header chunk.
std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> bytes);

/// Reads and decodes a PNG file; nullopt when missing, unreadable or not a valid PNG.
std::optional<Surface> readPng(const std::filesystem::path& path);

}  // namespace pimora::platform
