/*
 * Turns JPEG bytes into a grey picture whose longer side is at most the working size, using
 * libjpeg. decodeJpegGrey checks the signature, reads the header, tests the declared size against
 * the limits, lets the decoder shrink by a power of two and feeds the rows to a RowDownsampler for
 * the rest. readHeader, start and readLine must run in that order on one Decompress. Each arms its
 * own setjmp, because an error jumps back into a function that must still be running. Damage that
 * libjpeg merely warns about is judged after the last row.
 */
#include "platform/image/JpegGreyDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/RowDownsampler.h"

namespace pimora::platform {
namespace {

// onError gets a pointer to base and casts it back to the whole struct, so base has to stay the
// first member.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return. The jump lands in whichever step armed the buffer
// last, which then returns Failed.
[[noreturn]] void onError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void onMessage(j_common_ptr) {}

struct Decompress {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  // Set once jpeg_create_decompress has returned, so the destructor leaves a struct that was not
  // set up alone.
  bool created = false;
  ~Decompress() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

enum class Step { Ok, Failed };

// The functions calling setjmp keep only trivial locals; C++ objects live in their callers.
Step readHeader(Decompress* d, const std::uint8_t* data, std::size_t size) {
  // setjmp gives 0 when it arms the buffer and 1 when onError jumps back here.
  if (setjmp(d->error.jump)) return Step::Failed;
  jpeg_create_decompress(&d->info);
  d->created = true;
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return Step::Failed;
  return Step::Ok;
}

Step start(Decompress* d, unsigned denominator) {
  if (setjmp(d->error.jump)) return Step::Failed;
  // libjpeg converts YCCK to CMYK but neither of them to grey, so these files come out with four
  // channels and decodeJpegGrey mixes the grey itself.
  const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
  d->info.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  d->info.scale_num = 1;
  d->info.scale_denom = denominator;
  jpeg_start_decompress(&d->info);
  return Step::Ok;
}

Step readLine(Decompress* d, std::uint8_t* row) {
  if (setjmp(d->error.jump)) return Step::Failed;
  JSAMPROW rows[1] = {row};
  if (jpeg_read_scanlines(&d->info, rows, 1) != 1) return Step::Failed;
  return Step::Ok;
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
  // The third byte is the 0xFF that opens the next marker after start-of-image.
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

ImageDecodeResult decodeJpegGrey(std::span<const std::uint8_t> bytes,
                                 const ImageDecodeLimits& limits) {
  if (!looksLikeJpeg(bytes))
    return ImageDecodeResult::fail(ImageDecodeError::NotAnImage, "it is not a JPEG file");
  Decompress d;
  // The error manager must be in place before the decompressor is created, since creation can
  // already fail. jpeg_std_error fills in every handler, so the two overrides follow it.
  d.info.err = jpeg_std_error(&d.error.base);
  d.error.base.error_exit = onError;
  // Silences the text output; the standard handler still counts warnings in num_warnings, which is
  // read after the last row.
  d.error.base.output_message = onMessage;
  if (readHeader(&d, bytes.data(), bytes.size()) != Step::Ok)
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its JPEG header is damaged");
  const JDIMENSION width = d.info.image_width;
  const JDIMENSION height = d.info.image_height;
  if (width == 0 || height == 0)
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "it declares an empty picture");
  if (width > static_cast<JDIMENSION>(limits.maxSide) ||
      height > static_cast<JDIMENSION>(limits.maxSide)) {
    return ImageDecodeResult::fail(ImageDecodeError::TooLarge,
                                   "it is " + std::to_string(width) + "x" + std::to_string(height) +
                                       " pixels; the largest that can be imported is " +
                                       std::to_string(limits.maxSide) + "x" +
                                       std::to_string(limits.maxSide));
  }
  // The decoder's own scaling down, as far as it stays at or above the working size.
  const JDIMENSION longer = std::max(width, height);
  unsigned denominator = 1;
  // With a longer side of 5000 and a working side of 1000, 2500 and 1250 are large enough but 625
  // is not, so the denominator stops at 4.
  while (denominator < 8 &&
         longer / (denominator * 2) >= static_cast<JDIMENSION>(limits.workingSide))
    denominator *= 2;
  if (start(&d, denominator) != Step::Ok)
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its JPEG data is damaged");
  // The scaled size is known once start has run. libjpeg rounds it up, so 1001 pixels at 1/2
  // become 501, and the sampler has to be built from these values rather than the header's.
  const int w = static_cast<int>(d.info.output_width);
  const int h = static_cast<int>(d.info.output_height);
  const int channels = d.info.output_components;
  int outW = 0, outH = 0;
  RowDownsampler::targetSize(w, h, limits.workingSide, outW, outH);
  RowDownsampler sampler(w, h, outW, outH);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * channels);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    if (readLine(&d, line.data()) != Step::Ok)
      return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its JPEG data is damaged");
    if (channels == 1) {
      sampler.addRow(y, line.data());
      continue;
    }
    // Adobe CMYK files store the inks inverted: 255 is no ink.
    for (int x = 0; x < w; ++x) {
      // With inverted inks, each colour is the ink value dimmed by black: 200 with k at 128 gives
      // 200 * 128 / 255 = 100.
      const std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
      const unsigned k = p[3];
      grey[x] = greyOverWhite(static_cast<std::uint8_t>(p[0] * k / 255),
                              static_cast<std::uint8_t>(p[1] * k / 255),
                              static_cast<std::uint8_t>(p[2] * k / 255), 255);
    }
    sampler.addRow(y, grey.data());
  }
  // libjpeg only warns about data that ends early or does not decode, and fills in grey.
  if (d.error.base.num_warnings > 0)
    return ImageDecodeResult::fail(ImageDecodeError::Damaged,
                                   "its JPEG data is cut off or damaged");
  return ImageDecodeResult::ok(sampler.finish());
}

}  // namespace pimora::platform
