/*
 * Converts between Surface pixels and PNG bytes with libpng, in memory or through files. A Surface
 * holds premultiplied ARGB words while PNG holds straight RGBA bytes, so encoding converts each
 * row in a side buffer and decoding converts in place once all rows are read. libpng errors jump
 * to the setjmp in writeImage, readHeader or readRows, which return false; their callers own the
 * buffers and structs and clean up. Failure shows as an empty vector, nullopt or false. pngSize
 * reads the size straight from the header bytes without starting a decoder.
 */
#include "platform/raster/Png.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/storage/Files.h"

namespace pimora::platform {

namespace {

// An 8192x8192 picture is exactly at this bound and takes 256 MiB at four bytes a pixel.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
constexpr png_uint_32 kMaxSide = 32767;  // Cairo's limit for image surfaces.

// libpng reports errors through these; the error handler never returns.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

struct WriteState {
  std::vector<std::uint8_t>* out = nullptr;
};

void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  bool ok = true;
  // Growing the vector can throw, and an exception must not travel through libpng's C frames, so
  // it is caught here and reported as a libpng error.
  try {
    state->out->insert(state->out->end(), data, data + length);
  } catch (...) {
    ok = false;
  }
  // Outside the handler: png_error leaves by longjmp.
  if (!ok) png_error(png, "out of memory");
}

// The output is a vector in memory, so there is nothing to flush.
void onPngFlush(png_structp) {}

struct ReadState {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
};

void onPngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // Comparing with what is left avoids overflow in pos + length; pos stays at or below size
  // because of this test.
  if (length > state->size - state->pos) png_error(png, "truncated");
  std::memcpy(out, state->data + state->pos, length);
  state->pos += length;
}

// Premultiplied native ARGB32 row to straight RGBA bytes.
void toStraightRgba(const std::uint32_t* src, std::uint8_t* out, int width) {
  for (int x = 0; x < width; ++x, out += 4) {
    // PNG stores colours not multiplied by alpha, so that is undone first; the shifts then take
    // red, green, blue and alpha out of the ARGB word in PNG's byte order.
    const std::uint32_t p = unpremultiply(src[x]);
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
    out[3] = static_cast<std::uint8_t>(p >> 24);
  }
}

// Straight RGBA bytes to premultiplied native ARGB32, in place.
void toPremultipliedInPlace(std::uint32_t* row, int width) {
  // Working in place is possible because a pixel takes four bytes in both forms, and all four are
  // read before its word is overwritten.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* p = bytes + 4 * x;
    // Bytes 10 20 30 FF (hex) become the word FF102030, whatever the machine's byte order.
    const std::uint32_t argb = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                               (std::uint32_t{p[1]} << 8) | p[2];
    row[x] = premultiply(argb);
  }
}

// The functions calling setjmp below keep only trivial locals, none of them used after a
// longjmp, so no destructor is skipped and nothing indeterminate is read.

bool writeImage(png_structp png, png_infop info, const Surface& surface, int level,
                std::uint8_t* rowBuffer) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()),
               static_cast<png_uint_32>(surface.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  // At the fastest levels filtering costs more time than it saves; on glitter (the saved
  // layers) it also makes the files larger (bench/RasterBench.cpp, BM_EncodePng/1).
  const int filters = level <= 1 ? PNG_FILTER_NONE : level <= 3 ? PNG_FILTER_SUB : PNG_ALL_FILTERS;
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  // Larger chunks of output mean fewer calls to onPngWrite.
  png_set_compression_buffer_size(png, 64 * 1024);
  png_write_info(png, info);
  for (int y = 0; y < surface.height(); ++y) {
    toStraightRgba(surface.row(y), rowBuffer, surface.width());
    png_write_row(png, rowBuffer);
  }
  png_write_end(png, info);
  return true;
}

bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, width, height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, low-bit gray to 8 bits, tRNS to alpha
  if (bitDepth == 16) png_set_scale_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Opaque alpha is added only where neither an alpha channel nor tRNS provides one.
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // The pass count is not needed, since png_read_image runs all passes itself, but interlace
  // handling has to be requested before the update below.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Four bytes a pixel is what one Surface pixel holds; decodePng lets libpng write straight into
  // the surface, so any other layout is refused.
  return png_get_rowbytes(png, info) == static_cast<png_size_t>(*width) * 4;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off after its pixels is refused too.
  png_read_end(png, info);
  return true;
}

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Also handles the case where only png was created, or neither was.
  ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

std::vector<std::uint8_t> encodePng(const Surface& surface, int compressionLevel) {
  std::vector<std::uint8_t> out;
  if (surface.empty()) return out;
  WriteStructs s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!s.png) return out;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return out;
  // libpng keeps the address of state, which in turn points to out, so both must outlive the
  // writing.
  WriteState state{&out};
  png_set_write_fn(s.png, &state, onPngWrite, onPngFlush);
  std::vector<std::uint8_t> rowBuffer;
  try {
    // Allocated here rather than in writeImage, where a longjmp would skip the vector's
    // destructor.
    rowBuffer.resize(static_cast<std::size_t>(surface.width()) * 4);
    // A guess of one byte per pixel plus some room for headers; onPngWrite grows the vector when
    // that is too little.
    out.reserve(static_cast<std::size_t>(surface.width()) * surface.height() + 1024);
  } catch (const std::bad_alloc&) {
    return {};
  }
  surface.flush();
  // zlib levels run from 0 to 9, so values outside are brought to the nearest end.
  if (!writeImage(s.png, s.info, surface, std::clamp(compressionLevel, 0, 9), rowBuffer.data())) {
    // Drops whatever was written before the failure, so callers do not get half a file.
    return {};
  }
  return out;
}

bool writePng(const Surface& surface, const std::filesystem::path& path, int compressionLevel) {
  const std::vector<std::uint8_t> bytes = encodePng(surface, compressionLevel);
  // An encoding that failed stops here, before the target path is touched.
  if (bytes.empty()) return false;
  return files::writeFileAtomic(path, bytes);
}

std::optional<Surface> decodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!s.png) return std::nullopt;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return std::nullopt;
  ReadState state{bytes.data(), bytes.size(), 0};
  png_set_read_fn(s.png, &state, onPngRead);
  // Must be set before the header is read, so that a longer side already fails inside readHeader.
  png_set_user_limits(s.png, kMaxSide, kMaxSide);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!readHeader(s.png, s.info, &width, &height)) return std::nullopt;
  // The sides are each within limits by now, but their product may still be too large; it is taken
  // in 64 bits.
  if (width == 0 || height == 0 || std::uint64_t{width} * height > kMaxPixels) return std::nullopt;

  Surface surface(static_cast<int>(width), static_cast<int>(height));
  if (surface.empty()) return std::nullopt;
  std::vector<png_bytep> rows;
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  surface.flush();
  for (png_uint_32 y = 0; y < height; ++y) {
    // libpng decodes directly into the surface's rows, which saves a second pixel buffer. Until
    // the loop below has run, the surface holds straight RGBA bytes rather than valid ARGB words.
    rows[y] = reinterpret_cast<png_bytep>(surface.row(static_cast<int>(y)));
  }
  if (!readRows(s.png, s.info, rows.data())) return std::nullopt;
  // Waits for the whole picture, because an interlaced file comes back to the same rows in later
  // passes.
  for (png_uint_32 y = 0; y < height; ++y) {
    toPremultipliedInPlace(surface.row(static_cast<int>(y)), static_cast<int>(width));
  }
  surface.markDirty();
  return surface;
}

std::optional<std::pair<int, int>> pngSize(std::span<const std::uint8_t> bytes) {
  // Signature (8), then the first chunk: length (4), "IHDR" (4), width (4), height (4).
  constexpr std::size_t kHeaderEnd = 24;
  // The type of the first chunk sits at 12, after the 8 signature bytes and the 4 length bytes.
  if (bytes.size() < kHeaderEnd || png_sig_cmp(bytes.data(), 0, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  // PNG numbers are big-endian: bytes 00 00 02 80 (hex) read as 640.
  auto word = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  const std::uint32_t width = word(16);
  const std::uint32_t height = word(20);
  // Larger values would not fit the int casts below. The decoding limits are not applied, so a
  // size given here does not mean that decodePng accepts the picture.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Surface> readPng(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code form reports a missing file through ec instead of throwing. Asking for the size
  // first keeps an oversized file from being loaded into memory.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A PNG of the largest accepted size compresses far below this.
  if (ec || size < 8 || size > (std::uintmax_t{1} << 30)) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> bytes = files::readFile(path);
  if (!bytes) return std::nullopt;
  return decodePng(*bytes);
}

}  // namespace pimora::platform
