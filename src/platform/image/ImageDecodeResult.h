#pragma once

#include <optional>
#include <string>

#include "platform/image/GreyImage.h"

namespace pimora::platform {

/// Why an outside image file could not be read.
enum class ImageDecodeError {
  None,
  /// Not a PNG, JPEG or SVG file at all.
  NotAnImage,
  /// The right kind of file, but truncated or corrupt.
  Damaged,
  /// Wider or taller than the limit, or a bigger file than the limit.
  TooLarge,
  /// The file could not be opened or read.
  Unreadable,
};

/// What a decoder gives back: the image, or an error with a one-line detail for the user.
struct ImageDecodeResult {
  std::optional<GreyImage> image;
  ImageDecodeError error = ImageDecodeError::None;
  std::string detail;

  static ImageDecodeResult ok(GreyImage image) {
    ImageDecodeResult r;
    r.image = std::move(image);
    return r;
  }
  static ImageDecodeResult fail(ImageDecodeError error, std::string detail) {
    ImageDecodeResult r;
    r.error = error;
    r.detail = std::move(detail);
    return r;
  }
  explicit operator bool() const { return image.has_value(); }
};

/// Limits that keep a huge or hostile file from exhausting memory; checked before decoding.
struct ImageDecodeLimits {
  /// The largest width or height a raster file may declare (an SVG is drawn at the working
  /// size whatever it declares).
  int maxSide = 8000;
  /// The largest file read at all, in bytes.
  std::size_t maxFileBytes = 64u * 1024 * 1024;
  /// The longer side of the decoded image: larger pictures are scaled down to it while they
  /// are read, row by row; SVG is drawn at exactly this size.
  int workingSide = 1000;
};

}  // namespace pimora::platform
