/*
 * Checks the easing functions as plain maths, with no tween engine or clock involved. A shared
 * table of named functions drives the end-point test, while the other tests list the functions
 * they need themselves. Results are compared within a small tolerance where the two sides are
 * computed differently, and exactly where they must be the same curve or the same function. Names
 * travel with the functions so that a failed expectation can say which curve broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Ease.h"

namespace pimora::platform {
namespace {

using namespace eases;

struct NamedEase {
  const char* name;
  Ease fn;
};

// A new ease has to be added here by hand, or the end-point test passes without ever calling it.
const std::vector<NamedEase>& allEases() {
  static const std::vector<NamedEase> all = {
      {"linear", linear},           {"quadIn", quadIn},     {"quadOut", quadOut},
      {"quadInOut", quadInOut},     {"cubicIn", cubicIn},   {"cubicOut", cubicOut},
      {"cubicInOut", cubicInOut},   {"quartIn", quartIn},   {"quartOut", quartOut},
      {"quartInOut", quartInOut},   {"quintIn", quintIn},   {"quintOut", quintOut},
      {"quintInOut", quintInOut},   {"strongIn", strongIn}, {"strongOut", strongOut},
      {"strongInOut", strongInOut}, {"backIn", backIn},     {"backOut", backOut},
      {"backInOut", backInOut},     {"sineIn", sineIn},     {"sineOut", sineOut},
      {"sineInOut", sineInOut},
  };
  return all;
}

TEST(EaseTest, EveryEaseMapsZeroToZeroAndOneToOne) {
  for (const NamedEase& e : allEases()) {
    EXPECT_NEAR(e.fn(0), 0, 1e-12) << e.name;
    EXPECT_NEAR(e.fn(1), 1, 1e-12) << e.name;
  }
}

// Expected values are worked out from each formula: quartInOut at 0.75 is 0.25 short of the end,
// so it gives 1 - 8 * 0.25^4 = 0.96875, and backIn at 0.5 gives 0.25 * -0.35079, about -0.0877.
TEST(EaseTest, KnownValues) {
  struct Case {
    const char* name;
    Ease fn;
    double t;
    double expected;
  };
  const Case cases[] = {
      {"linear", linear, 0.3, 0.3},
      {"quadIn", quadIn, 0.5, 0.25},
      {"quadOut", quadOut, 0.5, 0.75},
      {"quadInOut", quadInOut, 0.25, 0.125},
      {"cubicIn", cubicIn, 0.5, 0.125},
      {"cubicOut", cubicOut, 0.5, 0.875},
      {"cubicInOut", cubicInOut, 0.25, 4 * std::pow(0.25, 3)},
      {"quartIn", quartIn, 0.5, 0.0625},
      {"quartInOut", quartInOut, 0.75, 1 - 8 * std::pow(0.25, 4)},
      {"quintIn", quintIn, 0.5, 1.0 / 32},
      {"quintInOut", quintInOut, 0.25, 16 * std::pow(0.25, 5)},
      {"strongOut", strongOut, 0.5, 1 - 1.0 / 32},
      {"sineIn", sineIn, 0.5, 1 - std::cos(M_PI / 4)},
      {"sineOut", sineOut, 0.5, std::sin(M_PI / 4)},
      {"sineInOut", sineInOut, 0.25, (1 - std::cos(M_PI / 4)) / 2},
      {"backIn", backIn, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 1e-12) << c.name;
}

TEST(EaseTest, OutIsInMirroredAndInOutIsPointSymmetric) {
  const NamedEase pairs[][3] = {
      {{"quadIn", quadIn}, {"quadOut", quadOut}, {"quadInOut", quadInOut}},
      {{"cubicIn", cubicIn}, {"cubicOut", cubicOut}, {"cubicInOut", cubicInOut}},
      {{"quartIn", quartIn}, {"quartOut", quartOut}, {"quartInOut", quartInOut}},
      {{"quintIn", quintIn}, {"quintOut", quintOut}, {"quintInOut", quintInOut}},
      {{"strongIn", strongIn}, {"strongOut", strongOut}, {"strongInOut", strongInOut}},
      {{"backIn", backIn}, {"backOut", backOut}, {"backInOut", backInOut}},
      {{"sineIn", sineIn}, {"sineOut", sineOut}, {"sineInOut", sineInOut}},
  };
  for (const auto& [in, out, inOut] : pairs) {
    EXPECT_NEAR(inOut.fn(0.5), 0.5, 1e-12) << inOut.name;
    // Repeated addition gathers rounding error, so t may never be exactly 1; the end points are
    // pinned by the zero-and-one test.
    for (double t = 0; t <= 1.0; t += 0.05) {
      // For example quadOut(0.25) is 0.4375, which equals 1 - quadIn(0.75) = 1 - 0.5625.
      EXPECT_NEAR(out.fn(t), 1 - in.fn(1 - t), 1e-12) << out.name << " at " << t;
      EXPECT_NEAR(inOut.fn(t), 1 - inOut.fn(1 - t), 1e-12) << inOut.name << " at " << t;
    }
  }
}

TEST(EaseTest, StrongIsTheQuinticCurve) {
  for (double t = 0; t <= 1.0; t += 0.1) {
    EXPECT_EQ(strongIn(t), quintIn(t));
    EXPECT_EQ(strongOut(t), quintOut(t));
    EXPECT_EQ(strongInOut(t), quintInOut(t));
  }
}

// Starting from 0 means the result is exactly 0 for an ease that never dips below its start, so
// callers can compare without a tolerance. maximum() does the same from 1.
double minimum(Ease fn) {
  double low = 0;
  for (int i = 0; i <= 10000; ++i) low = std::min(low, fn(i / 10000.0));
  return low;
}

double maximum(Ease fn) {
  double high = 1;
  for (int i = 0; i <= 10000; ++i) high = std::max(high, fn(i / 10000.0));
  return high;
}

TEST(EaseTest, BackEasesOvershootByAboutATenth) {
  // The 1.70158 overshoot is the constant that makes the dip 10 %.
  EXPECT_NEAR(minimum(backIn), -0.1, 0.002);
  EXPECT_NEAR(maximum(backOut), 1.1, 0.002);
  // Simply squeezing backIn into the first half would halve its dip to 5 %, so this holds only if
  // the in-out form uses a larger overshoot of its own.
  EXPECT_NEAR(minimum(backInOut), -0.1, 0.002);
  EXPECT_NEAR(maximum(backInOut), 1.1, 0.002);
  EXPECT_LT(backIn(0.3), 0);
  EXPECT_GT(backOut(0.7), 1);
  for (Ease monotone : {quadIn, quintOut, sineInOut, cubicInOut}) {
    EXPECT_EQ(minimum(monotone), 0);
    EXPECT_EQ(maximum(monotone), 1);
  }
}

TEST(EaseTest, CurveAndDirectionPickTheMatchingFunction) {
  struct Row {
    EaseCurve curve;
    Ease in, out, inOut;
  };
  const Row rows[] = {
      {EaseCurve::Linear, linear, linear, linear},
      {EaseCurve::Quad, quadIn, quadOut, quadInOut},
      {EaseCurve::Cubic, cubicIn, cubicOut, cubicInOut},
      {EaseCurve::Quart, quartIn, quartOut, quartInOut},
      {EaseCurve::Quint, quintIn, quintOut, quintInOut},
      {EaseCurve::Strong, strongIn, strongOut, strongInOut},
      {EaseCurve::Back, backIn, backOut, backInOut},
      {EaseCurve::Sine, sineIn, sineOut, sineInOut},
  };
  for (const Row& row : rows) {
    const auto curve = static_cast<int>(row.curve);
    // This compares the functions themselves, not their values, so a different function with the
    // same curve would fail.
    EXPECT_EQ(ease(row.curve, EaseDirection::In), row.in) << curve;
    EXPECT_EQ(ease(row.curve, EaseDirection::Out), row.out) << curve;
    EXPECT_EQ(ease(row.curve, EaseDirection::InOut), row.inOut) << curve;
  }
}

}  // namespace
}  // namespace pimora::platform
