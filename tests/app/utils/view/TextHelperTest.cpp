/*
 * Checks text labels by the pixels they produce. A label is a container with one bitmap child,
 * whose x offset decides whether the label's origin is the left edge, the centre or the right edge
 * of the text. The helpers fetch that bitmap and measure its ink; the tests compare sizes, offsets
 * and the colour of the strongest pixel. Text sizes follow the shared scale manager, so a change
 * of scale within a test affects the labels made after it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/support/AppTestSupport.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"
#include "utils/view/TextHelper.h"

namespace pimora {
namespace {

using testing::AppTest;
using testing::TempDir;

// Gives null if the child is not a bitmap. A wrong number of children is reported, but does not
// end the test.
std::shared_ptr<platform::Bitmap> bitmapOf(const platform::ContainerPtr& label) {
  EXPECT_EQ(label->numChildren(), 1);
  return std::dynamic_pointer_cast<platform::Bitmap>(label->getChildAt(0));
}

/// Columns of the label's bitmap holding ink, in the label's coordinates.
std::pair<double, double> inkSpan(const platform::ContainerPtr& label) {
  const auto bitmap = bitmapOf(label);
  const platform::Surface& s = bitmap->surface();
  // Starts inside out, so the first ink pixel sets both ends; without ink the result has its left
  // end beyond its right.
  int left = s.width(), right = -1;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      // Pixels with an alpha below 64 of 255 count as empty, so the faint rim of smoothed glyphs
      // does not widen the span.
      if ((s.getPixel(x, y) >> 24) < 0x40) continue;
      left = std::min(left, x);
      // The right end is exclusive: ink in column 9 gives 10, so right minus left is the width.
      right = std::max(right, x + 1);
    }
  }
  return {bitmap->x() + left, bitmap->x() + right};
}

class TextHelperTest : public AppTest {
 protected:
  // The registry is shared by the whole process, so a family set in one test would otherwise carry
  // over into the next.
  ~TextHelperTest() override { platform::FontRegistry::shared().resetForTests(); }
};

TEST_F(TextHelperTest, LabelOriginIsTheLeftEdgeCentreOrRightEdge) {
  struct Case {
    std::string_view align;
    double offsetFactor;  // bitmap x / bitmap width
  };
  const Case cases[] = {
      {AlignTextMode::LEFT, 0}, {AlignTextMode::CENTER, -0.5}, {AlignTextMode::RIGHT, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    const auto label = TextHelper::getTextField("Glitter", 36, 0x4CCBD2, c.align);
    const auto bitmap = bitmapOf(label);
    ASSERT_TRUE(bitmap);
    const double w = bitmap->surface().width();
    // Above 60 the three possible offsets lie at least 30 apart, well beyond the ink tolerances
    // below, so a mixed-up alignment cannot pass.
    ASSERT_GT(w, 60);
    EXPECT_DOUBLE_EQ(bitmap->x(), c.offsetFactor * w);
    EXPECT_EQ(bitmap->y(), 0);
    const auto [inkLeft, inkRight] = inkSpan(label);
    if (c.align == AlignTextMode::LEFT) {
      EXPECT_GE(inkLeft, 0);
      EXPECT_LT(inkLeft, 8);
    } else if (c.align == AlignTextMode::CENTER) {
      EXPECT_NEAR((inkLeft + inkRight) / 2, 0, 4);
    } else {
      EXPECT_LE(inkRight, 0);
      EXPECT_GT(inkRight, -8);
    }
  }
}

TEST_F(TextHelperTest, DefaultsAreSize36TheAquaColourAndOneLine) {
  const auto label = TextHelper::getTextField("Settings");
  const auto bitmap = bitmapOf(label);
  const platform::Surface& s = bitmap->surface();
  // The most opaque pixel shows the text colour least mixed with its surroundings; smoothed edges
  // would distort it.
  std::uint32_t strongest = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if ((s.getPixel(x, y) >> 24) > (strongest >> 24)) strongest = s.getPixel(x, y);
    }
  }
  EXPECT_EQ(strongest >> 24, 0xFFu);
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(static_cast<int>((strongest >> shift) & 0xFF),
                static_cast<int>((0x4CCBD2u >> shift) & 0xFF), 3);
  }
  // Same as asking for the defaults explicitly.
  const auto explicitLabel = TextHelper::getTextField("Settings", 36, 0x4CCBD2, "left", "left", -1,
                                                      -1, false, false, false);
  EXPECT_EQ(bitmapOf(explicitLabel)->surface().width(), s.width());
  EXPECT_EQ(bitmapOf(explicitLabel)->surface().height(), s.height());
  // Taller than the font size but lower than two lines of it (72), so the text stands on one line.
  EXPECT_GT(s.height(), 36);
  EXPECT_LT(s.height(), 2 * 36);
}

TEST_F(TextHelperTest, SizesScaleWithTheContentScaleFactor) {
  const auto one = bitmapOf(TextHelper::getTextField("Music"))->surface().width();
  // Twice the width and height, so labels made from here on come out twice as large.
  ScaleManager::setupScaleManager(1440, 2560);
  const auto two = bitmapOf(TextHelper::getTextField("Music"))->surface().width();
  EXPECT_NEAR(two, 2 * one, 6);
  // Line spacing is 13 design pixels, scaled too.
  const double h1 = bitmapOf(TextHelper::getTextField("a\nb"))->surface().height();
  const double h2 = bitmapOf(TextHelper::getTextField("a"))->surface().height();
  // At factor 2 a second line adds 72 for the font size and 26 for the spacing; with 8 allowed for
  // rounding the difference has to exceed 90.
  EXPECT_GT(h1 - h2, 2 * 36 + 2 * 13 - 8);
}

TEST_F(TextHelperTest, WidthWrapAndBorder) {
  const char* text = "Pictures you open or finish will show up here.";
  const auto wrapped =
      TextHelper::getTextField(text, 30, 0x4CCBD2, "center", "left", 300, -1, true, true, true);
  const auto bitmap = bitmapOf(wrapped);
  EXPECT_EQ(bitmap->surface().width(), 300);
  EXPECT_DOUBLE_EQ(bitmap->x(), -150);
  const auto single = bitmapOf(TextHelper::getTextField(text, 30));
  // The unwrapped label gives the height of one line; wrapped into 300 pixels the same text needs
  // at least about two.
  EXPECT_GT(bitmap->surface().height(), 2 * single->surface().height() - 10);
  // The border is red.
  EXPECT_EQ(bitmap->surface().getPixel(0, 0), 0xFFFF0000u);
  // A fixed size without auto-sizing keeps both dimensions.
  const auto fixed =
      bitmapOf(TextHelper::getTextField("x", 36, 0x4CCBD2, "left", "none", 200, 120));
  EXPECT_EQ(fixed->surface().width(), 200);
  EXPECT_EQ(fixed->surface().height(), 120);
}

TEST_F(TextHelperTest, MarkupColourAndLineBreaksReachTheLabel) {
  const auto label = TextHelper::getTextField("<font color=\"#FB72A9\">pink</font>");
  const platform::Surface& s = bitmapOf(label)->surface();
  std::uint32_t strongest = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if ((s.getPixel(x, y) >> 24) > (strongest >> 24)) strongest = s.getPixel(x, y);
    }
  }
  // Red and blue suffice to tell the markup's colour from the default one, which would miss them
  // by 175 and 41.
  EXPECT_NEAR(static_cast<int>((strongest >> 16) & 0xFF), 0xFB, 4);
  EXPECT_NEAR(static_cast<int>(strongest & 0xFF), 0xA9, 4);
  const double one = bitmapOf(TextHelper::getTextField("a"))->surface().height();
  const double two = bitmapOf(TextHelper::getTextField("a<br>b"))->surface().height();
  EXPECT_GT(two, 1.8 * one);
}

TEST_F(TextHelperTest, FontFamilyComesFromTheBuildSettings) {
  TempDir assets;
  platform::FontRegistry& fonts = platform::FontRegistry::shared();
  TextHelper::configureFonts(assets.path());
  EXPECT_EQ(fonts.family(), "Quicksand") << "no config file: default";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // configureFonts reads it.
  std::ofstream(assets.path() / "config.json") << R"({"fontFamily": "Open Sans"})";
  TextHelper::configureFonts(assets.path());
  EXPECT_EQ(fonts.family(), "Open Sans");
  // Follows a valid file, so the family has to go back from Open Sans to the default and not keep
  // the last good value.
  std::ofstream(assets.path() / "config.json") << "not json";
  ::testing::internal::CaptureStderr();
  TextHelper::configureFonts(assets.path());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("config.json"), std::string::npos);
  EXPECT_EQ(fonts.family(), "Quicksand");
  TextHelper::configureFonts(PIMORA_TEST_ASSETS);
  EXPECT_EQ(fonts.family(), "Quicksand");
}

}  // namespace
}  // namespace pimora
