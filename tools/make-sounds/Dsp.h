// Small signal-processing helpers for the sound generator: a seeded noise source,
// RBJ biquad filters, pitch conversion and buffer measurements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace makesounds {

constexpr double kPi = 3.14159265358979323846;

/// One channel of samples in [-1, 1].
using Buffer = std::vector<float>;

/// Deterministic uniform noise (the engine is fixed; the conversion is ours).
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : engine_(seed) {}
  /// Uniform in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 8) * (1.0 / 16777216.0); }
  /// Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  /// Uniform in [-1, 1).
  double bipolar() { return 2.0 * uniform() - 1.0; }

 private:
  std::mt19937 engine_;
};

/// A second-order filter (Robert Bristow-Johnson's cookbook forms).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };

  Biquad(Kind kind, double cutoffHz, double q, double rate) {
    const double w = 2 * kPi * cutoffHz / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
      case Kind::LowPass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case Kind::HighPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      case Kind::BandPass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
  }

  /// Filters one sample.
  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

  /// Filters a buffer in place.
  void run(Buffer& buffer) {
    for (float& s : buffer) s = static_cast<float>(process(s));
  }

  /// Filters a loop in place so that its end flows into its start: one pass
  /// settles the state, the second pass is kept.
  void runLoop(Buffer& buffer) {
    for (float s : buffer) process(s);
    run(buffer);
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double noteHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

/// The largest absolute sample.
inline double peak(const Buffer& b) {
  double p = 0;
  for (float s : b) p = std::max(p, std::fabs(static_cast<double>(s)));
  return p;
}

/// Root mean square level.
inline double rms(const Buffer& b) {
  if (b.empty()) return 0;
  double sum = 0;
  for (float s : b) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / b.size());
}

/// Scales every buffer by one factor so the loudest sample of all is `target`.
inline void normalize(std::vector<Buffer*> buffers, double target) {
  double p = 0;
  for (const Buffer* b : buffers) p = std::max(p, peak(*b));
  if (p <= 0) return;
  const double g = target / p;
  for (Buffer* b : buffers)
    for (float& s : *b) s = static_cast<float>(s * g);
}

/// Ratio of the step across the loop seam (last sample to first) to the
/// 99th-percentile step inside the buffer: about 1 or below for a seamless loop.
inline double seamRatio(const Buffer& b) {
  if (b.size() < 3) return 0;
  std::vector<double> steps;
  steps.reserve(b.size() - 1);
  for (std::size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(double(b[i]) - b[i - 1]));
  const std::size_t k = steps.size() * 99 / 100;
  std::nth_element(steps.begin(), steps.begin() + k, steps.end());
  const double typical = steps[k];
  const double seam = std::fabs(double(b.front()) - b.back());
  return typical > 0 ? seam / typical : 0;
}

}  // namespace makesounds
