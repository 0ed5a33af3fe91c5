#pragma once

#include <cstdint>

namespace engine {

// The game's one seedable generator. A fixed algorithm (xoshiro128**) rather
// than <random> distributions, whose output differs between standard
// libraries, so a seed replays the same run everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }

  void setSeed(std::uint64_t seed);
  std::uint32_t nextU32();

  /// Uniform whole number in [minInclusive, maxExclusive); returns min when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// Uniform real number in [0, 1].
  float value();
  /// Uniform real number in [a, b].
  float range(float a, float b);

  /// Classic 2-D Perlin noise in [0, 1], deterministic and seed-independent.
  static float perlinNoise(float x, float y);

 private:
  std::uint32_t s_[4];
};

}  // namespace engine
