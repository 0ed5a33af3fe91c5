#pragma once

#include <cstdint>

namespace soundgen {

// Deterministic noise and random draws (PCG32). The standard library's
// distributions differ between implementations, so every draw is made here
// to keep the generated files identical everywhere.
class SynthNoise {
 public:
  explicit SynthNoise(std::uint64_t seed);

  std::uint32_t nextU32();
  /// Uniform in [0, 1).
  float uniform();
  /// Uniform in [lo, hi).
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
  /// White noise in [-1, 1).
  float white() { return uniform() * 2.0f - 1.0f; }
  /// Integrated (red) noise, roughly -1..1, for rumbles and slow wobble.
  float brown();
  /// Slow random walk in [-1, 1] whose step per call is `rate`; for drifting pitches.
  float drift(float rate);

 private:
  std::uint64_t state_;
  std::uint64_t inc_;
  float brown_ = 0;
  float drift_ = 0;
  float driftVelocity_ = 0;
};

}  // namespace soundgen
