#pragma once

namespace pimora::platform {

/// An easing function: maps progress t in [0, 1] to eased progress (0 -> 0, 1 -> 1;
/// back eases leave [0, 1] on the way).
using Ease = double (*)(double);

enum class EaseCurve { Linear, Quad, Cubic, Quart, Quint, Strong, Back, Sine };
enum class EaseDirection { In, Out, InOut };

/// The ease of a curve in a direction; Strong is the quintic curve.
Ease ease(EaseCurve curve, EaseDirection direction);

namespace eases {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);
double quintIn(double t);
double quintOut(double t);
double quintInOut(double t);
double strongIn(double t);
double strongOut(double t);
double strongInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
}  // namespace eases

}  // namespace pimora::platform
