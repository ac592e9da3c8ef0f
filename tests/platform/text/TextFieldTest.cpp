/*
 * Checks text layout, markup, drawing and font choice by measuring fields and looking at the
 * pixels they produce. Most tests build a field with makeField, compare its box and text sizes,
 * then draw it and locate the ink, so that numbers and picture must agree. Limits on ink are loose
 * by a few pixels, because glyph shapes and smoothed edges do not fill their box exactly. The
 * expected families, Quicksand and Open Sans, must be installed. Fields take their fonts from the
 * shared FontRegistry, so the test that changes it resets it before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Renderer.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"
#include "platform/text/TextTestSupport.h"

namespace pimora::platform {
namespace {

using testing::inkBounds;
using testing::sameColor;
using testing::strongestPixel;

// Large and bold, so that ink positions and solid pixel colours stand out clearly against the
// tolerances of a few pixels.
TextFormat bigFormat(std::uint32_t color = 0x000000) {
  TextFormat format;
  format.size = 40;
  format.bold = true;
  format.color = color;
  return format;
}

// Sets the format and origin before the text. The origin says which point of the box sits at x =
// 0, and is separate from the alignment of lines inside the box.
std::shared_ptr<TextField> makeField(const std::string& text, AutoSize origin = AutoSize::Left,
                                     std::uint32_t color = 0x000000) {
  auto field = std::make_shared<TextField>();
  field->setFormat(bigFormat(color));
  field->setAutoSize(origin);
  field->setText(text);
  return field;
}

/// The field drawn through the renderer with its origin at (ox, oy) of a w x h surface.
Surface renderAt(TextField& field, int w, int h, double ox, double oy, double scale = 1) {
  Surface out(w, h);
  Renderer renderer;
  renderer.renderNode(field, out, Matrix::translation(ox, oy) * Matrix::scaling(scale, scale));
  return out;
}

TEST(TextField, OriginIsTheLeftEdgeCentreOrRightEdge) {
  struct Case {
    AutoSize origin;
    double boxLeftFactor;  // box.x / box.width
  };
  // For a box 100 wide, x is 0, -50 or -100: the origin stays put and the text grows to the right,
  // to both sides or to the left.
  const Case cases[] = {{AutoSize::Left, 0}, {AutoSize::Center, -0.5}, {AutoSize::Right, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.origin));
    auto field = makeField("Glitter", c.origin);
    const Rect box = field->box();
    // Guards the checks below: in a box of width 0 the three origins would coincide and pass
    // trivially.
    ASSERT_GT(box.width, 60);
    EXPECT_NEAR(box.width, field->textWidth() + 2 * TextField::kGutter, 1e-9);
    EXPECT_NEAR(box.x, c.boxLeftFactor * box.width, 1e-9);
    EXPECT_EQ(box.y, 0);

    // Half of the 400 pixel surface, which leaves room on either side of the origin for each mode.
    const double originX = 200;
    const Surface out = renderAt(*field, 400, 80, originX, 10);
    const Rect ink = inkBounds(out);
    ASSERT_FALSE(ink.empty());
    // The ink lies inside the box, on the side of the origin the mode says.
    EXPECT_GE(ink.x, originX + box.x - 1);
    EXPECT_LE(ink.right(), originX + box.right() + 1);
    const double inkCentre = ink.x + ink.width / 2;
    switch (c.origin) {
      case AutoSize::Left:
        EXPECT_GE(ink.x, originX);
        // The 8 pixels allow for the gutter and the blank space at the side of the first glyph.
        EXPECT_LT(ink.x, originX + 8);
        break;
      case AutoSize::Center:
        EXPECT_NEAR(inkCentre, originX, 4);
        break;
      default:
        EXPECT_LE(ink.right(), originX);
        EXPECT_GT(ink.right(), originX - 8);
        break;
    }
  }
}

TEST(TextField, AlignmentPlacesLinesInAFixedBox) {
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    SCOPED_TRACE(static_cast<int>(align));
    TextField field;
    TextFormat format = bigFormat();
    format.align = align;
    field.setFormat(format);
    // With AutoSize::None the box is exactly the size that was set, whatever the text. "ab" is
    // much narrower than 300, so the alignment shows clearly in the ink.
    field.setAutoSize(AutoSize::None);
    field.setFieldWidth(300);
    field.setFieldHeight(60);
    field.setText("ab");
    EXPECT_EQ(field.box(), (Rect{0, 0, 300, 60}));
    const Rect ink = inkBounds(renderAt(field, 300, 60, 0, 0));
    ASSERT_FALSE(ink.empty());
    const double centre = ink.x + ink.width / 2;
    if (align == TextAlign::Left) {
      EXPECT_LT(ink.x, 10);
    } else if (align == TextAlign::Center) {
      EXPECT_NEAR(centre, 150, 4);
    } else {
      EXPECT_GT(ink.right(), 290);
    }
  }
}

TEST(TextField, MarkupColourIsApplied) {
  // Blue is the field's own colour. The markup turns only the first two letters red, so blue must
  // return after the closing tag.
  auto field = makeField("", AutoSize::Left, 0x0000FF);
  field->setHtmlText("<font color=\"#FF0000\">MM</font>MM");
  EXPECT_FALSE(field->markupFailed());
  EXPECT_EQ(field->text(), "MMMM");
  const Rect box = field->box();
  const Surface out = renderAt(*field, static_cast<int>(box.width) + 2, 60, 0, 0);
  // Four equal letters put the colour change at the middle of the box. The strips stop 4 pixels
  // short of it on each side, so neither picks up the other colour.
  const double half = box.width / 2;
  const std::uint32_t left = strongestPixel(out, Rect{0, 0, half - 4, 60});
  const std::uint32_t right = strongestPixel(out, Rect{half + 4, 0, box.width - half - 4, 60});
  // The top byte of a pixel is its alpha. A nearly opaque pixel is required before its colour is
  // compared, since a faint edge pixel would say little.
  EXPECT_GT(left >> 24, 0xF0u);
  EXPECT_GT(right >> 24, 0xF0u);
  EXPECT_TRUE(sameColor(left, 0xFF0000, 24)) << std::hex << left;
  EXPECT_TRUE(sameColor(right, 0x0000FF, 24)) << std::hex << right;
}

TEST(TextField, LineBreaksMakeMoreLines) {
  auto one = makeField("Sand");
  struct Case {
    const char* text;
    bool html;
  };
  // Covers both spellings of the tag and raw newlines in plain text and markup. "\r\n" must count
  // as one break, or the last case would have three lines.
  const Case cases[] = {{"Sand<br>Sand", true},
                        {"Sand<BR/>Sand", true},
                        {"Sand\nSand", false},
                        {"Sand\nSand", true},
                        {"Sand\r\nSand", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto two = makeField("");
    if (c.html) {
      two->setHtmlText(c.text);
    } else {
      two->setText(c.text);
    }
    EXPECT_EQ(two->numLines(), 2);
    EXPECT_EQ(two->text(), "Sand\nSand");
    EXPECT_GT(two->textHeight(), 1.8 * one->textHeight());
    // The text width is that of the widest line, not the sum, so two equal lines are as wide as
    // one.
    EXPECT_NEAR(two->textWidth(), one->textWidth(), 0.5);
  }
  // Leading adds to every line after the first.
  auto spaced = makeField("");
  TextFormat format = spaced->format();
  // Two lines have one gap between them, so a leading of 13 adds 13 to the height and not 26.
  format.leading = 13;
  spaced->setFormat(format);
  spaced->setText("Sand\nSand");
  auto plain = makeField("Sand\nSand");
  EXPECT_NEAR(spaced->textHeight() - plain->textHeight(), 13, 0.5);
}

TEST(TextField, BadMarkupIsShownAsPlainTextWithALogLine) {
  // In order: a bare "<", an unsupported tag, a closing tag that does not match, a colour given by
  // name, a size that is not a number, and a closing tag that was never opened.
  const char* bad[] = {"1 < 2",
                       "<p>para</p>",
                       "<b>x</i>",
                       "<font color=\"red\">x</font>",
                       "<font size=\"big\">x</font>",
                       "x</b>"};
  for (const char* markup : bad) {
    SCOPED_TRACE(markup);
    auto field = makeField("");
    ::testing::internal::CaptureStderr();
    field->setHtmlText(markup);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("bad markup"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(field->markupFailed());
    // The markup is shown exactly as given, tags included, so the reader loses no text.
    EXPECT_EQ(field->text(), markup);
    EXPECT_FALSE(inkBounds(renderAt(*field, 600, 60, 0, 0)).empty());
  }
  // Good markup afterwards clears the state.
  auto field = makeField("");
  ::testing::internal::CaptureStderr();
  field->setHtmlText("<p>");
  ::testing::internal::GetCapturedStderr();
  // The entities are decoded: "&amp;" becomes "&", and "&#65;" becomes "A", the character with
  // code 65.
  field->setHtmlText("<b>ok</b> &amp; &#65;");
  EXPECT_FALSE(field->markupFailed());
  EXPECT_EQ(field->text(), "ok & A");
}

TEST(TextField, MarkupSizesFollowTheMarkupScale) {
  auto small = makeField("");
  small->setHtmlText("<font size=\"20\">Aa</font>");
  auto scaled = makeField("");
  // A scale of 2 lays out size 20 as size 40. Here it is set before the text, and further down
  // after it; both orders must give the same layout.
  scaled->setMarkupScale(2);
  scaled->setHtmlText("<font size=\"20\">Aa</font>");
  EXPECT_NEAR(scaled->textHeight(), 2 * small->textHeight(), 1);
  EXPECT_NEAR(scaled->textWidth(), 2 * small->textWidth(), 1);
  // Setting the scale after the text re-reads the markup.
  small->setMarkupScale(2);
  EXPECT_NEAR(small->textHeight(), scaled->textHeight(), 1e-6);
}

TEST(TextField, WordWrapKeepsTheWidthAndGrowsTheHeight) {
  auto field = makeField("");
  field->setWordWrap(true);
  field->setFieldWidth(160);
  field->setText("sprinkle glitter from above");
  EXPECT_GT(field->numLines(), 1);
  EXPECT_EQ(field->box().width, 160);
  EXPECT_NEAR(field->box().height, field->textHeight() + 2 * TextField::kGutter, 1e-9);
  // The text has the field width less a gutter on each side to wrap in; the extra 0.5 allows for
  // rounding.
  EXPECT_LE(field->textWidth(), 160 - 2 * TextField::kGutter + 0.5);
  // Wrapped lines are aligned inside the box.
  for (auto [origin, align] : {std::pair{AutoSize::Center, TextAlign::Center},
                               std::pair{AutoSize::Left, TextAlign::Center},
                               std::pair{AutoSize::Left, TextAlign::Right}}) {
    SCOPED_TRACE(static_cast<int>(align));
    auto wrapped = makeField("");
    TextFormat format = wrapped->format();
    format.align = align;
    wrapped->setFormat(format);
    wrapped->setAutoSize(origin);
    wrapped->setWordWrap(true);
    wrapped->setFieldWidth(300);
    wrapped->setText("Pimora could not start: the file is missing");
    ASSERT_GT(wrapped->numLines(), 1);
    const Rect box = wrapped->box();
    // Shifting by 50 - box.x puts the left edge of the box at 50 whatever the origin mode. With
    // box.x at -150 the origin is drawn at 200, and a box 300 wide covers 50 to 350.
    const Rect ink = inkBounds(renderAt(*wrapped, 400, 300, 50 - box.x, 0));
    if (align == TextAlign::Center) {
      EXPECT_NEAR(ink.x + ink.width / 2, 50 + box.width / 2, 3);
    } else {
      // Right-aligned ink ends one gutter before the edge of the box, not at the edge itself.
      EXPECT_NEAR(ink.right(), 50 + box.width - TextField::kGutter, 3);
    }
  }
  // Without wrapping the same field fits the text on one line.
  field->setWordWrap(false);
  // The wrapping width of 160 no longer applies, and the box grows past it to hold the whole line.
  EXPECT_EQ(field->numLines(), 1);
  EXPECT_GT(field->box().width, 160);
}

TEST(TextField, MetricsDoNotDependOnTheDrawingScale) {
  auto field = makeField("Colour me");
  const Rect box = field->box();
  for (double scale : {0.5, 1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    const Surface s = field->renderToSurface(scale);
    // Rounded up so that no part of the box is cut off. Subtracting 1e-6 keeps floating-point
    // noise from adding a pixel: 100.0000001 stays 100 instead of becoming 101.
    EXPECT_EQ(s.width(), static_cast<int>(std::ceil(box.width * scale - 1e-6)));
    EXPECT_EQ(s.height(), static_cast<int>(std::ceil(box.height * scale - 1e-6)));
    EXPECT_EQ(field->box(), box);
    const Rect ink = inkBounds(s);
    // The ink covers about the same share of the box at every scale.
    EXPECT_NEAR(ink.width / s.width(), inkBounds(field->renderToSurface(1)).width / box.width,
                0.05);
  }
}

TEST(TextField, KeptBitmapIsRedrawnOnlyWhenNeeded) {
  auto field = makeField("Pimora");
  field->renderContent(1);
  EXPECT_EQ(field->renderCount(), 1);
  field->renderContent(1);
  EXPECT_EQ(field->renderCount(), 1) << "unchanged";
  const std::uint64_t revision = field->revision();
  // From 1 to 1.05 the kept bitmap is still good enough, so it is reused and the sharp drawing is
  // put off. The raised revision tells the caller that the picture has yet to change.
  field->renderContent(1.05);
  EXPECT_EQ(field->renderCount(), 1) << "a small step keeps the bitmap while the scale moves";
  // The sharper drawing it puts off is a change to come: the field asks to be drawn again.
  EXPECT_GT(field->revision(), revision);
  // The same scale twice in a row counts as settled, so the drawing put off above happens now.
  field->renderContent(1.05);
  EXPECT_EQ(field->renderCount(), 2) << "a settled scale draws crisply";
  EXPECT_DOUBLE_EQ(field->renderedScale(), 1.05);
  const std::uint64_t settled = field->revision();
  field->renderContent(1.05);
  EXPECT_EQ(field->revision(), settled) << "nothing more to come";
  // A jump from 1.05 to 2 is too large for the old bitmap and redraws at once, without waiting for
  // the scale to settle.
  field->renderContent(2);
  EXPECT_EQ(field->renderCount(), 3);
  field->setText("Pimora!");
  field->renderContent(2);
  EXPECT_EQ(field->renderCount(), 4);
  const RenderContent content = field->renderContent(2);
  ASSERT_NE(content.surface, nullptr);
  EXPECT_EQ(content.dest.x, field->box().x);
  // The destination is in field units, not pixels: at scale 2 it is still as wide as the box,
  // although the surface behind it is about twice that.
  EXPECT_NEAR(content.dest.width, field->box().width, 0.5);
  EXPECT_EQ(field->renderCount(), 4);
}

TEST(TextField, BorderIsARedFrame) {
  auto field = makeField("ab");
  field->setBorder(true);
  const Surface s = field->renderToSurface(1);
  EXPECT_TRUE(sameColor(s.getPixel(0, 0), 0xFF0000, 8));
  // The opposite corner proves that the frame fits inside the surface and is not clipped on the
  // right or at the bottom.
  EXPECT_TRUE(sameColor(s.getPixel(s.width() - 1, s.height() - 1), 0xFF0000, 8));
  EXPECT_EQ(s.getPixel(0, 0) >> 24, 0xFFu);
}

TEST(TextField, EmptyTextHasALineHeightAndBoundsFollowTheText) {
  auto field = makeField("");
  // An empty field keeps the height of one line at its format, here size 40, while its width
  // shrinks to the two gutters.
  EXPECT_GT(field->textHeight(), 30);
  EXPECT_NEAR(field->box().width, 2 * TextField::kGutter, 1e-9);
  EXPECT_GT(field->baseline(), TextField::kGutter);
  EXPECT_LT(field->baseline(), field->box().height);
  field->setText("wide wide wide");
  EXPECT_NEAR(field->width(), field->box().width, 1e-9);
  EXPECT_NEAR(field->height(), field->box().height, 1e-9);
}

TEST(FontRegistry, TypefacesUseTheConfiguredFamily) {
  FontRegistry& fonts = FontRegistry::shared();
  // The registry is shared by the whole process, so this test starts from the defaults and
  // restores them at the end; otherwise later tests would measure text in another font.
  fonts.resetForTests();
  EXPECT_TRUE(FontRegistry::familyInstalled("Quicksand"));
  EXPECT_TRUE(FontRegistry::familyInstalled("Open Sans"));
  EXPECT_FALSE(FontRegistry::familyInstalled("No Such Family 42"));
  // The Asap names stand for the configured family, whereas a name such as "DejaVu Serif" leads
  // its own list. Both lists go on to the same fallbacks.
  EXPECT_EQ(fonts.familyList("AsapRegular"), "Quicksand,Open Sans,sans-serif");
  EXPECT_TRUE(fonts.isBold("AsapBold"));
  EXPECT_FALSE(fonts.isBold("AsapRegular"));
  EXPECT_EQ(fonts.familyList("DejaVu Serif"), "DejaVu Serif,Open Sans,sans-serif");

  ::testing::internal::CaptureStderr();
  fonts.setFamily("No Such Family 42");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("not installed"), std::string::npos);
  // The fallback family still draws the text.
  auto field = makeField("Fallback");
  EXPECT_GT(field->textWidth(), 40);
  EXPECT_FALSE(inkBounds(field->renderToSurface(1)).empty());

  fonts.setFamily("Open Sans");
  // The configured family is put in front of the fixed fallbacks without removing duplicates,
  // hence "Open Sans" twice.
  EXPECT_EQ(fonts.familyList("AsapBold"), "Open Sans,Open Sans,sans-serif");
  const double openSans = makeField("Glitter glitter")->textWidth();
  // An empty name selects the default family again.
  fonts.setFamily("");
  EXPECT_EQ(fonts.family(), "Quicksand");
  EXPECT_NE(makeField("Glitter glitter")->textWidth(), openSans) << "the family changes the text";
  fonts.resetForTests();
}

}  // namespace
}  // namespace pimora::platform
