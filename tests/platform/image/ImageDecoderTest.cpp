/*
 * Checks that PNG, JPEG and SVG bytes become grey images of the expected size and shade, and that
 * unusable input gives the right error. Most raster inputs are encoded in memory with libpng or
 * libjpeg from a callback that gives the value at x, y, then passed straight to the decoder. Tests
 * that need real files write them to a temporary directory named after the process and remove it
 * at the end. The row averaging and the choice of target size are also tested directly, with small
 * numbers that can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/ImageDecoder.h"
#include "platform/image/RowDownsampler.h"

namespace pimora::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A grey or grey+alpha PNG written with libpng, optionally interlaced.
Bytes makePng(int width, int height, bool alpha, bool interlaced,
              const std::function<std::pair<std::uint8_t, std::uint8_t>(int, int)>& pixel) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over the encoded bytes piece by piece; the callback finds the output vector again
  // through the io pointer. It captures nothing, which lets it convert to the plain function
  // pointer libpng takes.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 2 : 1;
  // The whole image is kept in memory because an interlaced PNG goes over the rows in several
  // passes, which png_write_image makes itself.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * height * channels);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = image.data() + static_cast<std::size_t>(y) * width * channels;
    for (int x = 0; x < width; ++x) {
      // The callback always gives a pair; its second value, the alpha, is ignored for a plain grey
      // image.
      const auto [v, a] = pixel(x, y);
      rows[y][x * channels] = v;
      if (alpha) rows[y][x * channels + 1] = a;
    }
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

/// A grey JPEG written with libjpeg.
Bytes makeJpeg(int width, int height, const std::function<std::uint8_t(int, int)>& pixel) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The compressor keeps a pointer to err, so err has to live as long as c. The standard handler
  // ends the process on a fatal error, so there is no error path here.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory itself and leaves it to the caller
  // to free.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so that has to be set before this call, and the
  // quality after it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(width);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and gives y for the next
  // row.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < width; ++x) row[x] = pixel(x, static_cast<int>(c.next_scanline));
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  // Writes out the last bytes and sets the final buffer and size, so the copy below must come
  // after it.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// The signature at the front survives the cut, so the bytes are still recognised as their format
// and fail later, in the data.
Bytes firstHalf(const Bytes& b) {
  return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2));
}

/// A black bar across the middle third of the rows, on white.
std::uint8_t bar(int, int y, int height) { return y >= height / 3 && y < 2 * height / 3 ? 0 : 255; }

// The bar covers y 40 to 60 of 100. Drawn at 1000 x 500 it covers rows 200 to 300, so the rows
// sampled in the test, 50, 250 and 449, fall on paper, bar and paper.
const char* kSvgBar =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
    "height=\"100\"><rect x=\"0\" y=\"40\" width=\"200\" height=\"20\" fill=\"#000\"/></svg>";

// For cases that expect an error, width and height stay 0 and are not compared.
struct DecodeCase {
  const char* what;
  std::function<Bytes()> bytes;
  ImageDecodeError error;
  int width = 0, height = 0;
};

// Where the size changes, the longer side becomes 1000 and the other follows: 3000 x 1500 gives
// 1000 x 500, and 4100 x 80 gives 19.5 rows, expected as 20. The SVG is enlarged to that size,
// while small PNG and JPEG images keep their own.
TEST(ImageDecoder, RecognisesEachFormatByContentAndReportsEachFault) {
  const std::vector<DecodeCase> cases = {
      {"grey png",
       [] {
         return makePng(60, 30, false, false, [](int x, int y) {
           return std::pair{bar(x, y, 30), std::uint8_t(255)};
         });
       },
       ImageDecodeError::None, 60, 30},
      {"interlaced png",
       [] {
         return makePng(60, 30, false, true, [](int x, int y) {
           return std::pair{bar(x, y, 30), std::uint8_t(255)};
         });
       },
       ImageDecodeError::None, 60, 30},
      {"png larger than the working size",
       [] {
         return makePng(3000, 1500, false, false, [](int x, int y) {
           return std::pair{bar(x, y, 1500), std::uint8_t(255)};
         });
       },
       ImageDecodeError::None, 1000, 500},
      {"jpeg", [] { return makeJpeg(64, 32, [](int x, int y) { return bar(x, y, 32); }); },
       ImageDecodeError::None, 64, 32},
      {"jpeg scaled by the decoder",
       [] { return makeJpeg(4100, 80, [](int x, int y) { return bar(x, y, 80); }); },
       ImageDecodeError::None, 1000, 20},
      {"svg drawn at the working size", [] { return text(kSvgBar); }, ImageDecodeError::None, 1000,
       500},
      {"png wider than the limit",
       [] {
         // Only 16002 pixels, far fewer than the 3000 x 1500 image accepted above, so the refusal
         // comes from the length of one side and not from the area.
         return makePng(8001, 2, false, false, [](int, int) {
           return std::pair{std::uint8_t(255), std::uint8_t(255)};
         });
       },
       ImageDecodeError::TooLarge},
      {"jpeg taller than the limit",
       [] { return makeJpeg(8, 8001, [](int, int) { return std::uint8_t(255); }); },
       ImageDecodeError::TooLarge},
      {"cut-off png",
       [] {
         return firstHalf(makePng(60, 60, false, false, [](int x, int y) {
           // The value reaches 295 and wraps in the cast to a byte. That does not matter, since no
           // pixel of this image is compared.
           return std::pair{std::uint8_t(x * 4 + y), std::uint8_t(255)};
         }));
       },
       ImageDecodeError::Damaged},
      {"cut-off jpeg",
       [] {
         return firstHalf(makeJpeg(64, 64, [](int x, int y) { return std::uint8_t(x * 3 + y); }));
       },
       ImageDecodeError::Damaged},
      {"png signature only", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; },
       ImageDecodeError::Damaged},
      {"broken svg",
       [] { return text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect</svg"); },
       ImageDecodeError::Damaged},
      {"svg without a size",
       [] {
         return text(
             "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>");
       },
       ImageDecodeError::Damaged},
      {"plain text", [] { return text("a shopping list: milk, apples"); },
       ImageDecodeError::NotAnImage},
      {"xml that is not svg", [] { return text("<?xml version=\"1.0\"?><contents/>"); },
       ImageDecodeError::NotAnImage},
      {"no bytes", [] { return Bytes{}; }, ImageDecodeError::NotAnImage},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageDecodeResult result = decodeGreyImage(c.bytes());
    EXPECT_EQ(result.error, c.error) << result.detail;
    // A failed decode must come without an image but with a text saying why. The checks after this
    // block read the image, so these cases leave the loop body here.
    if (c.error != ImageDecodeError::None) {
      EXPECT_FALSE(result.image);
      EXPECT_FALSE(result.detail.empty());
      continue;
    }
    ASSERT_TRUE(result.image);
    const GreyImage& image = *result.image;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The bar is dark and the paper light, wherever the picture was scaled.
    EXPECT_LT(image.at(image.width / 2, image.height / 2), 40);
    // A tenth in from the top and bottom is clear of the middle third: with 30 rows these are rows
    // 3 and 26, and the bar is 10 to 19. The wide thresholds leave room for JPEG loss and for blur
    // from scaling.
    EXPECT_GT(image.at(image.width / 2, image.height / 10), 215);
    EXPECT_GT(image.at(image.width / 2, image.height - 1 - image.height / 10), 215);
  }
}

TEST(ImageDecoder, TransparentPaperReadsAsWhiteAndInkKeepsItsShade) {
  // Ink drawn on a transparent sheet: fully transparent, half-covered black, opaque grey.
  const Bytes png = makePng(3, 1, true, false, [](int x, int) {
    // The hidden colour is black, so a decoder that merely dropped the alpha would give 0 here
    // instead of 255.
    if (x == 0) return std::pair{std::uint8_t(0), std::uint8_t(0)};
    if (x == 1) return std::pair{std::uint8_t(0), std::uint8_t(128)};
    return std::pair{std::uint8_t(100), std::uint8_t(255)};
  });
  const ImageDecodeResult result = decodeGreyImage(png);
  ASSERT_TRUE(result.image) << result.detail;
  EXPECT_EQ(result.image->at(0, 0), 255);
  // Half-covered black over white paper: 255 * (255 - 128) / 255 = 127, with 2 levels of room for
  // rounding.
  EXPECT_NEAR(result.image->at(1, 0), 127, 2);
  EXPECT_NEAR(result.image->at(2, 0), 100, 2);
}

TEST(ImageDecoder, FilesAreCheckedBeforeTheyAreRead) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("pimora-image-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "page.png";
  const Bytes png = makePng(40, 20, false, false, [](int x, int y) {
    return std::pair{bar(x, y, 20), std::uint8_t(255)};
  });
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is read below.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  EXPECT_TRUE(readGreyImage(file));
  ImageDecodeLimits tight;
  // One byte less than the file has, so the file is over the limit by the smallest possible
  // amount.
  tight.maxFileBytes = png.size() - 1;
  EXPECT_EQ(readGreyImage(file, tight).error, ImageDecodeError::TooLarge);
  EXPECT_EQ(readGreyImage(dir / "missing.png").error, ImageDecodeError::Unreadable);
  // A directory exists but holds no image, so it is told apart from the missing file above.
  EXPECT_EQ(readGreyImage(dir).error, ImageDecodeError::NotAnImage);
  std::filesystem::remove_all(dir);
}

TEST(ImageDecoder, SvgCannotReadOtherFiles) {
  // A drawing that points at a local picture: drawn without it, the page stays white.
  const auto dir =
      std::filesystem::temp_directory_path() / ("pimora-svgref-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // All black and as large as the drawing, so if the reference were followed, the pixel checked
  // below would be dark.
  const Bytes png = makePng(10, 10, false, false, [](int, int) {
    return std::pair{std::uint8_t(0), std::uint8_t(255)};
  });
  std::ofstream(dir / "black.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"10\" height=\"10\"><image width=\"10\" height=\"10\" xlink:href=\"file://" +
      (dir / "black.png").string() + "\"/></svg>";
  const ImageDecodeResult result = decodeGreyImage(text(svg));
  // Removed before the assertion, which would leave the test early on failure and keep the
  // directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(result.image) << result.detail;
  // The 10 x 10 drawing is rendered at 1000 x 1000, so this is its centre.
  EXPECT_EQ(result.image->at(500, 500), 255);
}

TEST(RowDownsampler, AveragesTheSourcePixelsOfEachTargetPixel) {
  // From 4 x 2 down to 2 x 1, so one target pixel averages a block of 2 x 2 source pixels. Rows go
  // in from the top, and finish() is called after the last one.
  RowDownsampler sampler(4, 2, 2, 1);
  const std::uint8_t row0[] = {0, 100, 200, 255};
  const std::uint8_t row1[] = {0, 100, 0, 1};
  sampler.addRow(0, row0);
  sampler.addRow(1, row1);
  const GreyImage out = sampler.finish();
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 1);
  // (0 + 100 + 0 + 100) / 4 = 50, and for the right block (200 + 255 + 0 + 1) / 4 = 114. Both
  // divide evenly, so the test does not depend on rounding.
  EXPECT_EQ(out.at(0, 0), 50);
  EXPECT_EQ(out.at(1, 0), 114);
}

TEST(RowDownsampler, TargetSizeKeepsSmallPagesAndTheAspectOfLargeOnes) {
  struct Case {
    int w, h, side, outW, outH;
  };
  // 800 x 600 already fits within 1000 and is kept; the next two shrink by 4 and by 8. For 8000 x
  // 3 the height would be 0.375, and it is held at 1 so the target never has zero rows.
  for (const Case c : {Case{800, 600, 1000, 800, 600}, Case{4000, 2000, 1000, 1000, 500},
                       Case{2000, 8000, 1000, 250, 1000}, Case{8000, 3, 1000, 1000, 1}}) {
    int w = 0, h = 0;
    RowDownsampler::targetSize(c.w, c.h, c.side, w, h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace pimora::platform
