#pragma once

#include <cstdint>
#include <random>

namespace pimora::platform {

/// The app's one source of randomness; seed it to make a run repeatable.
/// Results are the same on every standard library (the engine is fixed and
/// the conversion to real numbers is our own).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }
  /// Uniform in [0, 1).
  double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  /// Uniform integer in [0, n); 0 when n <= 0.
  int nextInt(int n) { return n <= 0 ? 0 : static_cast<int>(next() * n); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace pimora::platform
