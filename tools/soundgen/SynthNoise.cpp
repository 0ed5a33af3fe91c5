/*
 * Every draw steps one 64-bit state through nextU32(), so a seed and an order of calls fix the
 * whole sequence, and one extra draw shifts all later ones.
 */
#include "tools/soundgen/SynthNoise.h"

#include <algorithm>

namespace soundgen {

// An odd increment gives the generator its full period, hence the forced low bit.
SynthNoise::SynthNoise(std::uint64_t seed) : state_(0), inc_((seed << 1u) | 1u) {
  nextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  nextU32();
}

std::uint32_t SynthNoise::nextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a left shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float SynthNoise::uniform() { return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f); }

float SynthNoise::brown() {
  // Leaky integration keeps it from wandering off to a DC offset.
  brown_ = brown_ * 0.995f + white() * 0.1f;
  return std::clamp(brown_ * 2.5f, -1.0f, 1.0f);
}

float SynthNoise::drift(float rate) {
  driftVelocity_ = driftVelocity_ * 0.999f + white() * rate;
  drift_ += driftVelocity_;
  if (drift_ > 1 || drift_ < -1) {
    drift_ = std::clamp(drift_, -1.0f, 1.0f);
    driftVelocity_ = -driftVelocity_ * 0.5f;
  }
  return drift_;
}

}  // namespace soundgen
