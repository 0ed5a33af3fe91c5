/*
 * Checks that seeded generators repeat their sequence within their bounds, and that the noise
 * function changes gradually.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace {

TEST(Random, SameSeedSameSequenceAndBoundsHold) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.range(0, 5);
    EXPECT_EQ(x, b.range(0, 5));
    differs |= (x != c.range(0, 5));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 5) << "the upper bound is exclusive";
    seen.insert(x);
    const float f = a.range(2.0f, 3.0f);
    // The results are ignored, but b and c must draw as often as a, or the sequences would drift
    // apart and the comparison above would fail.
    b.range(2.0f, 3.0f);
    c.range(2.0f, 3.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 3.0f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(seen.size(), 5u);
  // An empty range returns its bound.
  EXPECT_EQ(a.range(3, 3), 3);
}

TEST(Random, PerlinNoiseIsSmoothAndInRange) {
  float last = engine::Random::perlinNoise(0.0f, 0.5f);
  for (int i = 1; i < 1000; ++i) {
    const float v = engine::Random::perlinNoise(i * 0.01f, 0.5f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_LT(std::abs(v - last), 0.05f);
    last = v;
  }
}

}  // namespace
