/*
 * Compares two rendered surfaces for tests and leaves evidence when they differ. A size check
 * comes first, then a pixel scan that collects the mismatch details. Only a failure reaches the
 * last stage, which saves both images and builds the message.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/raster/Png.h"
#include "platform/raster/Surface.h"

// Not `pimora::testing`: that would hide ::testing from code inside namespace pimora.
namespace pimora::test {

/// Where failing image comparisons leave their PNGs: $TEST_UNDECLARED_OUTPUTS_DIR, else
/// /tmp/pimora-test-images.
inline std::filesystem::path imageOutputDir() {
  // A variable that is set but empty counts as unset. The folder is not created here.
  if (const char* dir = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR"); dir && *dir) return dir;
  return std::filesystem::temp_directory_path() / "pimora-test-images";
}

/// Success when both surfaces have the same size and every premultiplied channel differs by at
/// most `tolerance`; otherwise writes <name>-actual.png and <name>-expected.png to
/// imageOutputDir() and says where, with the first differing pixel.
inline ::testing::AssertionResult imagesMatch(const platform::Surface& actual,
                                              const platform::Surface& expected, int tolerance,
                                              const std::string& name) {
  std::ostringstream why;
  // Surfaces of different sizes skip the pixel scan, which would read past the smaller one, but
  // still get their images written.
  if (actual.width() != expected.width() || actual.height() != expected.height()) {
    why << "size " << actual.width() << "x" << actual.height() << ", expected " << expected.width()
        << "x" << expected.height();
  } else {
    // The rows are read directly below, so both surfaces are flushed first.
    actual.flush();
    expected.flush();
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
      const std::uint32_t* a = actual.row(y);
      const std::uint32_t* e = expected.row(y);
      for (int x = 0; x < actual.width(); ++x) {
        // Holds the largest difference among the four channels, not their sum: 0xFF102030 against
        // 0xFF122530 gives 5. The int casts keep the subtraction from wrapping.
        int diff = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          diff =
              std::max(diff, std::abs(int((a[x] >> shift) & 0xFF) - int((e[x] >> shift) & 0xFF)));
        }
        if (diff <= tolerance) continue;
        // The scan runs row by row, so this reports the topmost differing pixel, and the leftmost
        // one in that row. Decimal output is restored for the counts that follow.
        if (differing == 0) {
          why << "first difference at (" << x << ", " << y << "): 0x" << std::hex
              << actual.getPixel(x, y) << " vs expected 0x" << expected.getPixel(x, y) << std::dec
              << " (straight ARGB); ";
        }
        ++differing;
        worst = std::max(worst, diff);
      }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    why << differing << " pixels differ by more than " << tolerance << " (worst " << worst << ")";
  }
  // The name becomes part of a file name, so a slash must not turn into a folder: "blur/2x"
  // becomes "blur_2x". Names that differ only in replaced characters share the same files.
  std::string safe = name;
  for (char& c : safe) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  }
  const std::filesystem::path dir = imageOutputDir();
  // With an error code the call does not throw; a missing folder then shows up as failed writes in
  // the message.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto actualPath = dir / (safe + "-actual.png");
  const auto expectedPath = dir / (safe + "-expected.png");
  // The single & is deliberate: && would skip the expected image if writing the actual one failed.
  const bool written =
      platform::writePng(actual, actualPath) & platform::writePng(expected, expectedPath);
  why << "; images " << (written ? "written to " : "(some not written) at ") << actualPath
      << " and " << expectedPath;
  return ::testing::AssertionFailure() << name << ": " << why.str();
}

}  // namespace pimora::test
