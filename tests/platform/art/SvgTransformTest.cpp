/*
 * Checks how SVG transform text is parsed into a Matrix and how a Matrix is split into position,
 * rotation and scale. The tests feed short strings to parseSvgTransform and compare the six matrix
 * entries within 1e-9, or hand the parsed matrix on to decomposeTransform. Both functions return
 * an optional, so rejected text and matrices that can't be split show up as an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/art/SvgTransform.h"

namespace pimora::platform {
namespace {

void expectNear(const Matrix& actual, const Matrix& expected) {
  EXPECT_NEAR(actual.a, expected.a, 1e-9);
  EXPECT_NEAR(actual.b, expected.b, 1e-9);
  EXPECT_NEAR(actual.c, expected.c, 1e-9);
  EXPECT_NEAR(actual.d, expected.d, 1e-9);
  EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
  EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

TEST(SvgTransform, ParsesEveryKindAndLists) {
  const double t30 = std::tan(30 * M_PI / 180);
  struct Case {
    const char* text;
    Matrix expected;
  };
  // In "rotate(90 10 0)" the last two numbers are the centre of the turn: the expected matrix
  // sends (10, 0) to x = 0 + 10 and y = 10 - 10, back onto itself.
  const Case cases[] = {
      {"", Matrix{}},
      {"translate(50,50)", Matrix::translation(50, 50)},
      {"translate(7)", Matrix::translation(7, 0)},
      {"translate(-1.5e1 .5)", Matrix::translation(-15, 0.5)},
      {"scale(2)", Matrix::scaling(2, 2)},
      {"scale(2, -3)", Matrix::scaling(2, -3)},
      {"rotate(90)", Matrix{0, 1, -1, 0, 0, 0}},
      {"rotate(90 10 0)", Matrix{0, 1, -1, 0, 10, -10}},
      {"matrix(1 2 3 4 5 6)", Matrix{1, 2, 3, 4, 5, 6}},
      {"skewX(30)", Matrix{1, 0, t30, 1, 0, 0}},
      {"skewY(30)", Matrix{1, t30, 0, 1, 0, 0}},
      // The rightmost step applies first.
      {"translate(10,0) scale(2)", Matrix{2, 0, 0, 2, 10, 0}},
      {"scale(2),translate(10,0)", Matrix{2, 0, 0, 2, 20, 0}},
      {" translate( 1 , 2 )\n rotate(180) ", Matrix{-1, 0, 0, -1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Matrix> m = parseSvgTransform(c.text);
    ASSERT_TRUE(m.has_value());
    expectNear(*m, c.expected);
  }
}

TEST(SvgTransform, RejectsMalformedText) {
  // A valid first step doesn't save the text: "translate(1) junk" is refused whole.
  for (const char* text : {"translate(", "translate(1,2", "spin(3)", "rotate(1,2)", "scale()",
                           "matrix(1 2 3)", "translate(a)", "(1 2)", "translate(1) junk"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseSvgTransform(text).has_value());
  }
}

TEST(SvgTransform, DecomposesIntoNodePropertiesThatRebuildTheMatrix) {
  for (const char* text : {"translate(12,-4)", "scale(2,3)", "rotate(30)", "scale(-1,1)",
                           "translate(5,6) rotate(-120) scale(0.5,2)", "scale(1,-1)"}) {
    SCOPED_TRACE(text);
    const Matrix m = *parseSvgTransform(text);
    const std::optional<NodeTransform> t = decomposeTransform(m);
    ASSERT_TRUE(t.has_value());
    // Comparing the rebuilt matrix, not the properties, leaves the split free: a mirror such as
    // scale(-1,1) equals a half turn with scale(1,-1).
    const Matrix rebuilt = Matrix::translation(t->x, t->y) * Matrix::rotation(t->rotation) *
                           Matrix::scaling(t->scaleX, t->scaleY);
    expectNear(rebuilt, m);
  }
  const std::optional<NodeTransform> t =
      decomposeTransform(*parseSvgTransform("translate(50,60) rotate(30) scale(2,3)"));
  ASSERT_TRUE(t.has_value());
  EXPECT_NEAR(t->x, 50, 1e-9);
  EXPECT_NEAR(t->y, 60, 1e-9);
  EXPECT_NEAR(t->rotation, 30, 1e-9);
  EXPECT_NEAR(t->scaleX, 2, 1e-9);
  EXPECT_NEAR(t->scaleY, 3, 1e-9);
}

TEST(SvgTransform, SkewAndSingularMatricesDoNotDecompose) {
  // Unequal scaling between two rotations leaves the axes no longer perpendicular, which amounts
  // to a skew.
  for (const char* text : {"skewX(20)", "skewY(10)", "scale(0)", "matrix(1 0 1 0 0 0)",
                           "rotate(30) scale(2,1) rotate(20)"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decomposeTransform(*parseSvgTransform(text)).has_value());
  }
}

}  // namespace
}  // namespace pimora::platform
