/*
 * Checks the image comparison helper itself: when it accepts two surfaces, what it says on a
 * mismatch and which files it leaves behind. The fixture redirects the output folder through an
 * environment variable and restores the old value afterwards, so the deliberate mismatches do not
 * litter the real output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/raster/Png.h"
#include "support/ImageCompare.h"

namespace pimora::platform {
namespace {

namespace fs = std::filesystem;

// Points the image output folder at a fresh directory for one test.
class ImageCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR")) saved_ = old;
    dir_ = fs::temp_directory_path() / ("pimora-compare-" + std::to_string(::getpid()));
    // The folder is removed but not created, so a matching comparison can be shown to write
    // nothing, and a failing one has to create it.
    fs::remove_all(dir_);
    ::setenv("TEST_UNDECLARED_OUTPUTS_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty()) {
      ::unsetenv("TEST_UNDECLARED_OUTPUTS_DIR");
    } else {
      ::setenv("TEST_UNDECLARED_OUTPUTS_DIR", saved_.c_str(), 1);
    }
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string saved_;
};

TEST_F(ImageCompareTest, WithinToleranceMatches) {
  const Surface a = Surface::filled(3, 3, 0xFF102030);
  // The channels differ by 2, 2 and 1, so the largest difference equals the tolerance: the limit
  // is inclusive.
  const Surface b = Surface::filled(3, 3, 0xFF121E31);
  EXPECT_TRUE(test::imagesMatch(a, b, 2, "close"));
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(ImageCompareTest, MismatchWritesBothImagesAndSaysWhere) {
  const Surface actual = Surface::filled(3, 2, 0xFF000000);
  Surface expected = Surface::filled(3, 2, 0xFF000000);
  expected.setPixel(2, 1, 0xFFFFFFFF);
  const ::testing::AssertionResult r = test::imagesMatch(actual, expected, 10, "one/pixel");
  ASSERT_FALSE(r);
  const std::string message = r.message();
  EXPECT_NE(message.find("(2, 1)"), std::string::npos) << message;
  // The slash in the name turns into an underscore, so the file lands directly in the output
  // folder.
  EXPECT_NE(message.find((dir_ / "one_pixel-actual.png").string()), std::string::npos) << message;
  const auto writtenActual = readPng(dir_ / "one_pixel-actual.png");
  const auto writtenExpected = readPng(dir_ / "one_pixel-expected.png");
  ASSERT_TRUE(writtenActual && writtenExpected);
  EXPECT_EQ(writtenActual->getPixel(2, 1), 0xFF000000u);
  EXPECT_EQ(writtenExpected->getPixel(2, 1), 0xFFFFFFFFu);
}

TEST_F(ImageCompareTest, DifferentSizesNeverMatch) {
  // A tolerance of 255 would accept any channel difference, so only the size can cause this
  // failure.
  const ::testing::AssertionResult r =
      test::imagesMatch(Surface(2, 2), Surface(2, 3), 255, "sizes");
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("2x3"), std::string::npos) << r.message();
}

}  // namespace
}  // namespace pimora::platform
