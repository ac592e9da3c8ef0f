/*
 * Checks PNG encoding and decoding in memory and on disk. Surfaces hold premultiplied ARGB while
 * PNG stores straight RGBA, so much of the work is comparing across that conversion. Round trips
 * use random surfaces, while decoding is fed PNGs that the tests build themselves, either through
 * libpng from a sample-by-sample description or chunk by chunk for broken input. The file tests
 * work in a temporary folder and list it afterwards, because a write must leave neither a damaged
 * target nor a stray temporary file.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/raster/Png.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  // The process id and the test name keep parallel runs apart, and leftovers under the same name
  // are removed first. This must run inside a test, because outside one current_test_info()
  // returns null.
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("pimora-png-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Sorted because directory iteration has no defined order; the tests compare the whole list to
  // catch extra files.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// A file that cannot be opened yields an empty vector, not an error.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Random premultiplied pixels with every kind of alpha: 0, 255 and in between.
Surface randomSurface(int w, int h, std::uint64_t seed) {
  Random random(seed);
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int kind = random.nextInt(4);
      // Kinds 2 and 3 both take a partial alpha, so about half the pixels exercise the premultiply
      // rounding.
      const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + random.nextInt(254);
      // No channel may exceed alpha in premultiplied form. For alpha 0 this forces the colour to 0
      // as well, which the exact round trip needs because stray colour does not survive encoding.
      auto channel = [&] { return static_cast<std::uint32_t>(random.nextInt(int(a) + 1)); };
      s.row(y)[x] = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
    }
  }
  // The pixels were written straight into the rows, so the surface is told of the change before
  // anything else uses it.
  s.markDirty();
  return s;
}

// Compares the stored premultiplied words, not the straight colours of getPixel. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void expectSamePixels(const Surface& actual, const Surface& expected) {
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.row(y)[x], expected.row(y)[x]) << "at " << x << "," << y;
    }
  }
}

// A PNG described sample by sample, written with libpng as given.
struct RawPng {
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<std::uint8_t>> rows;  // packed samples, 16-bit ones big-endian
  std::vector<png_color> palette;
  // May be shorter than the palette; entries without an alpha are opaque.
  std::vector<std::uint8_t> paletteAlpha;
  // The single colour that a gray or RGB image marks as fully transparent.
  std::optional<png_color_16> transparentColour;
};

// Collects libpng's output in memory. The writer is handed over as the io pointer, so it must
// outlive the write.
struct RawWriter {
  std::vector<std::uint8_t> out;
  static void write(png_structp png, png_bytep data, png_size_t n) {
    auto* self = static_cast<RawWriter*>(png_get_io_ptr(png));
    self->out.insert(self->out.end(), data, data + n);
  }
  static void flush(png_structp) {}
};

// libpng reports errors by jumping back to the setjmp, which makes this return false. The vectors
// live in the caller, so the jump skips no destructors; keep objects that need one out of this
// function.
bool writeRaw(png_structp png, png_infop info, const RawPng& image, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The header comes first because the palette and transparency calls depend on the colour type it
  // records.
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty()) {
    png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  }
  if (!image.paletteAlpha.empty()) {
    png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                 nullptr);
  }
  if (image.transparentColour) {
    png_color_16 colour = *image.transparentColour;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  if (image.interlaced) png_set_interlace_handling(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// A failed write is recorded as a test failure and whatever was produced so far is still returned.
std::vector<std::uint8_t> encodeRaw(const RawPng& image) {
  RawWriter writer;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &writer, RawWriter::write, RawWriter::flush);
  // libpng takes non-const row pointers, so it gets a copy. The copies must stay unchanged while
  // the pointers are in use.
  std::vector<std::vector<std::uint8_t>> copies = image.rows;
  std::vector<png_bytep> rows;
  for (auto& r : copies) rows.push_back(r.data());
  const bool ok = writeRaw(png, info, image, rows.data());
  // Reached after success and failure alike, since writeRaw returns normally in both cases.
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(ok) << "test PNG could not be written";
  return writer.out;
}

// Straight RGBA bytes of an 8-bit RGBA PNG, read without any conversion.
std::vector<std::uint8_t> straightRgba(const std::vector<std::uint8_t>& bytes) {
  png_image image;
  // libpng requires a zeroed structure with the version set before the read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Set between the two calls, because beginning the read fills in the file's own format and
  // finishing it converts to the one found here.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // Finishing frees libpng's state whether it succeeds or not. The empty result then fails the
  // caller's comparison.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// Exactness holds because a channel never exceeds its alpha: scaling up to straight colour and
// back rounds to the same value. The level changes only the compression, never the pixels.
TEST(PngTest, RoundTripIsExactAtEveryLevel) {
  const Surface original = randomSurface(37, 23, 7);
  for (int level : {0, 1, 6, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::vector<std::uint8_t> bytes = encodePng(original, level);
    ASSERT_FALSE(bytes.empty());
    const std::optional<Surface> decoded = decodePng(bytes);
    ASSERT_TRUE(decoded.has_value());
    expectSamePixels(*decoded, original);
  }
}

TEST(PngTest, WritesStraightAlphaAndZeroForTransparentPixels) {
  Surface s(3, 1);
  s.row(0)[0] = 0x80400000;  // premultiplied half-transparent red
  s.row(0)[1] = 0x00FF00FF;  // alpha 0 with stray colour
  s.row(0)[2] = 0xFF102030;
  s.markDirty();
  const std::vector<std::uint8_t> rgba = straightRgba(encodePng(s));
  // The red 0x40 at alpha 0x80 becomes 64 * 255 / 128 = 127.5, stored as 0x80. Decoding gives 128
  // * 128 / 255, about 64, which is 0x40 again.
  const std::vector<std::uint8_t> expected = {0x80, 0, 0, 0x80, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0xFF};
  EXPECT_EQ(rgba, expected);
  const std::optional<Surface> back = decodePng(encodePng(s));
  ASSERT_TRUE(back.has_value());
  // The stray colour is dropped on writing, so it does not come back.
  EXPECT_EQ(back->row(0)[1], 0u);
}

TEST(PngTest, EmptySurfaceDoesNotEncode) { EXPECT_TRUE(encodePng(Surface()).empty()); }

// The expected values stay straight for easy reading; the test premultiplies them before
// comparing.
struct DecodeCase {
  const char* name;
  RawPng png;
  std::vector<std::uint32_t> expected;  // straight ARGB, row by row
};

png_color_16 grayKey(std::uint16_t gray) {
  png_color_16 c{};
  c.gray = gray;
  return c;
}

std::vector<DecodeCase> decodeCases() {
  std::vector<DecodeCase> cases;
  cases.push_back({"gray8",
                   {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x80}}, {}, {}, {}},
                   {0xFF000000, 0xFF808080}});
  // Samples are packed from the high bit down: 1, 0, 1 give white, black, white, and the other
  // five bits are padding.
  cases.push_back({"gray1",
                   {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10100000}}, {}, {}, {}},
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  // Only an exact match with the key turns transparent; 0x41 is one off and stays opaque.
  cases.push_back({"gray8 keyed transparent",
                   {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x40, 0x41}}, {}, {}, grayKey(0x40)},
                   {0x00000000, 0xFF414141}});
  cases.push_back(
      {"gray alpha 8",
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0xFF, 0x80, 0x10, 0x00}}, {}, {}, {}},
       {0x80FFFFFF, 0x00000000}});
  // 0x2020 is 0x20 * 257, so rounding and cutting to 8 bits both give 0x20.
  cases.push_back(
      {"gray16", {1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {{0x20, 0x20}}, {}, {}, {}}, {0xFF202020}});
  // The indices 2, 0, 1 pick entries out of order. Only two alphas are given, so entry 2 is opaque
  // while entry 1 is transparent.
  cases.push_back({"palette8 with alpha",
                   {3,
                    1,
                    PNG_COLOR_TYPE_PALETTE,
                    8,
                    false,
                    {{2, 0, 1}},
                    {{0xFF, 0, 0}, {0, 0xFF, 0}, {0x10, 0x20, 0x30}},
                    {0xFF, 0x00},
                    {}},
                   {0xFF102030, 0xFFFF0000, 0x00000000}});
  // One byte holds two indices, high half first: 1 and then 0.
  cases.push_back({"palette4",
                   {2,
                    1,
                    PNG_COLOR_TYPE_PALETTE,
                    4,
                    false,
                    {{0x10}},
                    {{0xAA, 0xBB, 0xCC}, {0x01, 0x02, 0x03}},
                    {},
                    {}},
                   {0xFF010203, 0xFFAABBCC}});
  cases.push_back(
      {"rgb8", {1, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3}}, {}, {}, {}}, {0xFF010203}});
  cases.push_back({"rgba16",
                   {1,
                    1,
                    PNG_COLOR_TYPE_RGB_ALPHA,
                    16,
                    false,
                    {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}},
                    {},
                    {},
                    {}},
                   {0xFFFF0080}});
  // Adam7 spreads a 3x3 image over several passes.
  RawPng interlaced{3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, {}, {}, {}, {}};
  std::vector<std::uint32_t> interlacedPixels;
  for (int y = 0; y < 3; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 3; ++x) {
      // Gives 0, 10, 20 in the first row, 40, 50, 60 in the second and 80, 90, 100 in the third.
      // No value repeats, so a pixel put in the wrong place by the interlacing shows up.
      const std::uint8_t v = static_cast<std::uint8_t>(40 * y + 10 * x);
      row.insert(row.end(), {v, 0x11, 0x22, 0xFF});
      interlacedPixels.push_back(0xFF001122u | (std::uint32_t{v} << 16));
    }
    interlaced.rows.push_back(row);
  }
  cases.push_back({"rgba8 interlaced", interlaced, interlacedPixels});
  return cases;
}

TEST(PngTest, DecodesEveryColourTypeToPremultipliedArgb) {
  for (const DecodeCase& c : decodeCases()) {
    SCOPED_TRACE(c.name);
    const std::optional<Surface> s = decodePng(encodeRaw(c.png));
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->width(), c.png.width);
    ASSERT_EQ(s->height(), c.png.height);
    for (int y = 0; y < s->height(); ++y) {
      for (int x = 0; x < s->width(); ++x) {
        EXPECT_EQ(s->row(y)[x], premultiply(c.expected[y * s->width() + x]))
            << std::hex << "at " << x << "," << y;
      }
    }
  }
}

// The checksum PNG chunks use, computed bit by bit. Passing an earlier result as crc continues it,
// since the first inversion undoes the last one.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0 - 1 wraps to all ones and 0 - 0 stays 0, so the polynomial is applied only when the low
    // bit is set.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes length, type, data and checksum. The type must have at least four characters, because
// exactly four are copied.
void appendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
  auto be32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  be32(static_cast<std::uint32_t>(data.size()));
  // Taken after the length, because the length counts only the data and the checksum covers the
  // type and the data. An empty IEND therefore has length 0 and a checksum over four bytes.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(crc32(out.data() + start, out.size() - start));
}

// A signature, an IHDR of the given size and a bogus IDAT: the header alone decides.
std::vector<std::uint8_t> headerOnly(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // Bit depth 8 and gray, then compression, filter and interlace methods, all 0.
  ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_GRAY, 0, 0, 0});
  appendChunk(out, "IHDR", ihdr);
  // A zlib header with no data after it. The chunk checksum is right, so only the image data
  // itself is at fault.
  appendChunk(out, "IDAT", {0x78, 0x01});
  appendChunk(out, "IEND", {});
  return out;
}

TEST(PngTest, BadInputGivesNothing) {
  const std::vector<std::uint8_t> good = encodePng(randomSurface(16, 16, 3), 6);
  // Makes sure the cuts below fall where their names say. Byte 20 lies inside IHDR, after 8 bytes
  // of signature, 8 of length and type and 4 of width; the last 6 bytes are half of the 12-byte
  // IEND chunk.
  ASSERT_GT(good.size(), 100u);
  auto truncated = [&good](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
  };
  std::vector<std::uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0x5A;  // inside IDAT: the CRC no longer matches
  const std::string text = "this is not a picture at all";
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
      {"signature only", truncated(8)},
      {"cut in the header", truncated(20)},
      {"cut in the image data", truncated(good.size() / 2)},
      {"cut before the end chunk", truncated(good.size() - 6)},
      {"flipped byte", flipped},
      {"bogus image data", headerOnly(4, 4)},
      {"wider than a surface can be", headerOnly(40000, 2)},
  };
  for (const auto& c : cases) {
    // The image 40000 wide has just 80,000 pixels, so it is refused for its side length and not
    // for its area.
    EXPECT_FALSE(decodePng(c.bytes).has_value()) << c.name;
  }
}

TEST(PngTest, RejectsImagesOverTheSizeCapBeforeDecoding) {
  // 9000 x 8000 is 72M pixels: valid and small when compressed, but over the cap.
  RawPng big{9000, 8000, PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, {}, {}};
  // These rows take 72 MB and encodeRaw copies them, so this test needs far more memory than the
  // others.
  big.rows.assign(8000, std::vector<std::uint8_t>(9000, 0));
  const std::vector<std::uint8_t> bytes = encodeRaw(big);
  ASSERT_FALSE(bytes.empty());
  EXPECT_FALSE(decodePng(bytes).has_value());
}

TEST(PngTest, ReadsWhatItWrites) {
  TempDir dir;
  const Surface original = randomSurface(12, 9, 11);
  const fs::path file = dir.path() / "picture.png";
  ASSERT_TRUE(writePng(original, file, 3));
  const std::optional<Surface> back = readPng(file);
  ASSERT_TRUE(back.has_value());
  expectSamePixels(*back, original);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"picture.png"});
}

TEST(PngTest, MissingOrUnreadableFilesGiveNothing) {
  TempDir dir;
  writeBytes(dir.path() / "garbage.png", std::vector<std::uint8_t>(64, 0x42));
  EXPECT_FALSE(readPng(dir.path() / "missing.png").has_value());
  // A folder exists but is not readable as a file, so it must give nothing too.
  EXPECT_FALSE(readPng(dir.path()).has_value());
  EXPECT_FALSE(readPng(dir.path() / "garbage.png").has_value());
}

TEST(PngTest, OverwriteReplacesTheWholeFile) {
  TempDir dir;
  const fs::path file = dir.path() / "a.png";
  ASSERT_TRUE(writePng(randomSurface(40, 40, 1), file));
  const Surface second = Surface::filled(2, 2, 0xFF00FF00);
  ASSERT_TRUE(writePng(second, file));
  const std::optional<Surface> back = readPng(file);
  ASSERT_TRUE(back.has_value());
  expectSamePixels(*back, second);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.png"});
}

TEST(PngTest, FailedWritesKeepTheOldFileAndLeaveNoTemporary) {
  TempDir dir;
  const fs::path file = dir.path() / "keep.png";
  const Surface old = Surface::filled(3, 3, 0xFF123456);
  ASSERT_TRUE(writePng(old, file));
  // Kept to prove later that no failed attempt changed a single byte.
  const std::vector<std::uint8_t> oldBytes = fileBytes(file);
  writeBytes(dir.path() / "plain-file", {1, 2, 3});
  fs::create_directory(dir.path() / "folder");

  // Random pixels compress badly, so the encoded file is far larger than the 100-byte limit set
  // below.
  const Surface big = randomSurface(200, 200, 5);
  EXPECT_FALSE(writePng(big, dir.path() / "plain-file" / "x.png")) << "parent is a file";
  EXPECT_FALSE(writePng(big, dir.path() / "no-such-folder" / "x.png")) << "parent is missing";
  EXPECT_FALSE(writePng(big, dir.path() / "folder")) << "target is a folder";
  EXPECT_FALSE(writePng(Surface(), file)) << "nothing to encode";

  // A write that fails halfway: the process may not grow any file past 100 bytes.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that writePng can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = writePng(big, file);
  // The limit is lifted before the signal is restored and before any check runs, so that test
  // output is not cut off or fatal.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written) << "file size limit";

  EXPECT_EQ(fileBytes(file), oldBytes);
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
  // A leftover temporary file from any of the failed writes would appear as an extra name.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "keep.png", "plain-file"}));
}

}  // namespace
}  // namespace pimora::platform
