/*
 * Computes easing curves and picks one by curve and direction. The polynomial curves share three
 * shapes that differ only in the power, while back and sine have formulas of their own. The
 * functions keep no state and do not clamp t, so callers must keep it in [0, 1].
 */
#include "platform/anim/Ease.h"

#include <cmath>
#include <iterator>

namespace pimora::platform {

namespace {
constexpr double kBackOvershoot = 1.70158;
// Penner's in-out back scales the overshoot so each half overshoots like the plain one.
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;
constexpr double kHalfPi = M_PI / 2;

// t^n for the small whole powers of the polynomial curves.
constexpr double power(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
constexpr double polyIn(double t, int n) { return power(t, n); }
constexpr double polyOut(double t, int n) { return 1 - power(1 - t, n); }
constexpr double polyInOut(double t, int n) {
  // Each half is a curve at half width and half height, and they meet at 0.5. With n = 3, t = 0.25
  // gives 0.125 / 2 = 0.0625 and t = 0.75 gives 0.9375.
  return t < 0.5 ? power(2 * t, n) / 2 : 1 - power(2 - 2 * t, n) / 2;
}
}  // namespace

namespace eases {
double linear(double t) { return t; }

double quadIn(double t) { return polyIn(t, 2); }
double quadOut(double t) { return polyOut(t, 2); }
double quadInOut(double t) { return polyInOut(t, 2); }

double cubicIn(double t) { return polyIn(t, 3); }
double cubicOut(double t) { return polyOut(t, 3); }
double cubicInOut(double t) { return polyInOut(t, 3); }

double quartIn(double t) { return polyIn(t, 4); }
double quartOut(double t) { return polyOut(t, 4); }
double quartInOut(double t) { return polyInOut(t, 4); }

double quintIn(double t) { return polyIn(t, 5); }
double quintOut(double t) { return polyOut(t, 5); }
double quintInOut(double t) { return polyInOut(t, 5); }

double strongIn(double t) { return quintIn(t); }
double strongOut(double t) { return quintOut(t); }
double strongInOut(double t) { return quintInOut(t); }

// The subtracted term wins while t is small, so the curve dips below 0 first: t = 0.5 gives about
// -0.088.
double backIn(double t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
double backOut(double t) {
  // u runs from -1 to 0, which mirrors backIn: the curve passes above 1 and then settles, with t =
  // 0.5 giving about 1.088.
  const double u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}
double backInOut(double t) {
  constexpr double s = kBackInOutOvershoot;
  const double u = 2 * t;
  if (u < 1) return u * u * ((s + 1) * u - s) / 2;
  // The second half shifts u from [1, 2] to [-1, 0], so v ends at 0 and the result at exactly 1.
  const double v = u - 2;
  return (v * v * ((s + 1) * v + s) + 2) / 2;
}

double sineIn(double t) { return 1 - std::cos(t * kHalfPi); }
double sineOut(double t) { return std::sin(t * kHalfPi); }
double sineInOut(double t) { return (1 - std::cos(M_PI * t)) / 2; }
}  // namespace eases

Ease ease(EaseCurve curve, EaseDirection direction) {
  using namespace eases;
  // Rows follow EaseCurve, columns EaseDirection.
  static constexpr Ease kTable[][3] = {
      {linear, linear, linear},            // Linear
      {quadIn, quadOut, quadInOut},        // Quad
      {cubicIn, cubicOut, cubicInOut},     // Cubic
      {quartIn, quartOut, quartInOut},     // Quart
      {quintIn, quintOut, quintInOut},     // Quint
      {strongIn, strongOut, strongInOut},  // Strong
      {backIn, backOut, backInOut},        // Back
      {sineIn, sineOut, sineInOut},        // Sine
  };
  // As unsigned, a negative value becomes a huge one, so a single comparison per index covers both
  // ends; anything outside the table falls back to linear.
  const auto row = static_cast<unsigned>(curve);
  const auto column = static_cast<unsigned>(direction);
  if (row >= std::size(kTable) || column >= 3) return linear;
  return kTable[row][column];
}

}  // namespace pimora::platform
