/*
 * Turns an image file, or its bytes, into a grey raster or an error with a detail text.
 * readGreyImage checks the path and size, loads the whole file and passes it to decodeGreyImage.
 * That picks the PNG, JPEG or SVG decoder by the content, so the file's extension plays no part.
 */
#include "platform/image/ImageDecoder.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/image/JpegGreyDecoder.h"
#include "platform/image/PngGreyDecoder.h"
#include "platform/image/SvgGreyDecoder.h"

namespace pimora::platform {

ImageDecodeResult decodeGreyImage(std::span<const std::uint8_t> bytes,
                                  const ImageDecodeLimits& limits) {
  // Asked here as well because bytes may come straight from a caller, without readGreyImage's
  // check.
  if (bytes.size() > limits.maxFileBytes) {
    return ImageDecodeResult::fail(
        ImageDecodeError::TooLarge,
        "the file is larger than " + std::to_string(limits.maxFileBytes / (1024 * 1024)) + " MB");
  }
  if (looksLikePng(bytes)) return decodePngGrey(bytes, limits);
  if (looksLikeJpeg(bytes)) return decodeJpegGrey(bytes, limits);
  if (looksLikeSvg(bytes)) return decodeSvgGrey(bytes, limits);
  return ImageDecodeResult::fail(ImageDecodeError::NotAnImage,
                                 "it is not a PNG, JPEG or SVG picture");
}

ImageDecodeResult readGreyImage(const std::filesystem::path& path,
                                const ImageDecodeLimits& limits) {
  std::error_code ec;
  // With an error code the filesystem calls do not throw; a path whose status cannot be read also
  // ends up here.
  if (!std::filesystem::exists(path, ec))
    return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "the file does not exist");
  if (!std::filesystem::is_regular_file(path, ec))
    return ImageDecodeResult::fail(ImageDecodeError::NotAnImage, "it is not a file");
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "it cannot be read");
  // Comes before the buffer is allocated, so an oversized file costs no memory.
  if (size > limits.maxFileBytes) {
    return ImageDecodeResult::fail(
        ImageDecodeError::TooLarge,
        "the file is larger than " + std::to_string(limits.maxFileBytes / (1024 * 1024)) + " MB");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "it cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a file that shrank after its size was taken. An empty file passes with 0 == 0 and is
  // left to the format tests.
  if (static_cast<std::uintmax_t>(in.gcount()) != size)
    return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "it cannot be read");
  return decodeGreyImage(bytes, limits);
}

const char* describe(ImageDecodeError error) {
  switch (error) {
    case ImageDecodeError::None:
      return "was read";
    case ImageDecodeError::NotAnImage:
      return "is not an image";
    case ImageDecodeError::Damaged:
      return "is damaged";
    case ImageDecodeError::TooLarge:
      return "is too large";
    case ImageDecodeError::Unreadable:
      return "cannot be read";
  }
  // Reached only by a value outside the enumerators.
  return "cannot be read";
}

}  // namespace pimora::platform
