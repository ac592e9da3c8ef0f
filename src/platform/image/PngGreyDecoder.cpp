/*
 * Decodes PNG bytes from memory with libpng and lays them over white as a grey picture at the
 * working size. readHeader sets up conversions that bring every colour type to 8-bit RGBA, so the
 * later steps know a single pixel layout. Plain files then go row by row through toGrey into the
 * RowDownsampler, while interlaced ones are first decoded whole. A libpng error jumps to the
 * setjmp of the helper that is running, which returns false, and decodePngGrey turns that into a
 * Damaged result.
 */
#include "platform/image/PngGreyDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/image/RowDownsampler.h"

namespace pimora::platform {
namespace {

/// Interlaced files are decoded whole (their rows arrive in passes); this bounds that buffer.
constexpr std::uint64_t kMaxInterlacedPixels = 16ull * 1024 * 1024;

// libpng requires its error handler not to return. The jump goes to the buffer last armed through
// png_jmpbuf.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// A read cursor over the caller's bytes; pos stays at or below size, because onRead checks the
// length before it advances.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void onRead(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  // Comparing with the remaining bytes avoids the overflow that pos + length could have. png_error
  // does not return, so the copy below runs only when enough bytes are left.
  if (length > in->size - in->pos) png_error(png, "truncated");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

struct Structs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Copes with a half-built pair: libpng ignores a null png, and a null info is passed as no info
  // at all.
  ~Structs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The functions calling setjmp keep only trivial locals; C++ objects live in their callers.
bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                int* passes) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Raises libpng's own size limit to the largest side PNG allows, so that an oversized picture
  // reaches the caller's check and is reported as TooLarge with its size, not as a damaged header.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, width, height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  // Turns palettes into RGB, grey of fewer than 8 bits into 8 bits, and tRNS transparency into an
  // alpha channel.
  png_set_expand(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // An opaque alpha is added only when the file has neither an alpha channel nor tRNS, which
  // png_set_expand has already been asked to turn into alpha.
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  *passes = png_set_interlace_handling(png);
  // Applies the conversions requested above, so that the row size below describes the converted
  // rows.
  png_read_update_info(png, info);
  // The row buffers are sized at four bytes a pixel, so any other layout is refused before a row
  // is written into them.
  return png_get_rowbytes(png, info) == static_cast<png_size_t>(*width) * 4;
}

bool readRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool readImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

void toGrey(const std::uint8_t* rgba, std::uint8_t* grey, png_uint_32 width) {
  for (png_uint_32 x = 0; x < width; ++x, rgba += 4)
    grey[x] = greyOverWhite(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
  // The length is tested first because png_sig_cmp reads all eight bytes.
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

ImageDecodeResult decodePngGrey(std::span<const std::uint8_t> bytes,
                                const ImageDecodeLimits& limits) {
  if (!looksLikePng(bytes))
    return ImageDecodeResult::fail(ImageDecodeError::NotAnImage, "it is not a PNG file");
  Structs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  // The info struct is made only when png exists, so the single null test below covers both
  // failures.
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) return ImageDecodeResult::fail(ImageDecodeError::Unreadable, "out of memory");
  // libpng keeps the address of this cursor, so it has to live until the last row is read.
  Input in{bytes.data(), bytes.size(), 0};
  png_set_read_fn(s.png, &in, onRead);

  png_uint_32 width = 0, height = 0;
  int passes = 1;
  if (!readHeader(s.png, s.info, &width, &height, &passes))
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its PNG header is damaged");
  const auto maxSide = static_cast<png_uint_32>(limits.maxSide);
  if (width == 0 || height == 0)
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "it declares an empty picture");
  if (width > maxSide || height > maxSide) {
    return ImageDecodeResult::fail(ImageDecodeError::TooLarge,
                                   "it is " + std::to_string(width) + "x" + std::to_string(height) +
                                       " pixels; the largest that can be imported is " +
                                       std::to_string(limits.maxSide) + "x" +
                                       std::to_string(limits.maxSide));
  }
  int outW = 0, outH = 0;
  RowDownsampler::targetSize(static_cast<int>(width), static_cast<int>(height), limits.workingSide,
                             outW, outH);
  RowDownsampler sampler(static_cast<int>(width), static_cast<int>(height), outW, outH);
  std::vector<std::uint8_t> grey(width);
  const auto damaged = [] {
    return ImageDecodeResult::fail(ImageDecodeError::Damaged, "its picture data is damaged");
  };
  // libpng reports one pass for a plain file and seven for an interlaced one.
  if (passes > 1) {
    // The product is taken in 64 bits so it cannot wrap. A 4096x4096 picture is exactly at the
    // bound and needs 64 MiB as RGBA.
    if (static_cast<std::uint64_t>(width) * height > kMaxInterlacedPixels) {
      return ImageDecodeResult::fail(ImageDecodeError::TooLarge,
                                     "it is an interlaced PNG too large to decode; save it "
                                     "without interlacing");
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    // The row pointers lead into one block, which libpng revisits on each pass; no row is complete
    // until the last pass is done.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t(y) * width * 4;
    if (!readImage(s.png, rows.data())) return damaged();
    for (png_uint_32 y = 0; y < height; ++y) {
      toGrey(rows[y], grey.data(), width);
      sampler.addRow(static_cast<int>(y), grey.data());
    }
  } else {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
      // Each call yields the next row down, which is the order the sampler needs.
      if (!readRow(s.png, rgba.data())) return damaged();
      toGrey(rgba.data(), grey.data(), width);
      sampler.addRow(static_cast<int>(y), grey.data());
    }
  }
  return ImageDecodeResult::ok(sampler.finish());
}

}  // namespace pimora::platform
