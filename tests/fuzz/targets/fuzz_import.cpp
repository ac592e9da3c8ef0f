// Importing a user's line drawing: any bytes either decode (PNG, JPEG or SVG, recognised by
// content) into a grey page within the limits and become a picture or a clear "no closed
// areas", or are refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/ImageDecoder.h"
#include "utils/import/LineArtImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pimora;
  // A small working size keeps each run quick; the steps are the same at any size.
  platform::ImageDecodeLimits limits;
  limits.workingSide = 160;
  const platform::ImageDecodeResult decoded =
      platform::decodeGreyImage(std::span<const std::uint8_t>(data, size), limits);
  if (!decoded) {
    if (decoded.error == platform::ImageDecodeError::None) std::abort();  // no image, no reason
    return 0;
  }
  LineArtImporter::Failure failure = LineArtImporter::Failure::None;
  const auto picture = LineArtImporter::makePicture(*decoded.image, failure);
  if (picture.has_value() == (failure != LineArtImporter::Failure::None)) std::abort();
  return 0;
}
