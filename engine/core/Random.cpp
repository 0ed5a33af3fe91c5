/*
 * Produces repeatable pseudo-random numbers from four 32-bit words of state. setSeed fills the
 * state, nextU32 advances it, and value and both range overloads derive from nextU32, so the
 * sequence of calls matters as much as the seed. perlinNoise stands apart: it reads a fixed table
 * and leaves the state alone.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
inline std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // Both calls advance x, so a and b come from different steps; swapping them would change what a
  // seed replays.
  std::uint64_t a = splitmix(x), b = splitmix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would produce nothing but zeros, since nextU32 updates it with XORs, shifts
  // and a rotation.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::nextU32() {
  const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] changes. The updates below feed on each other, so their order is part of
  // the sequence.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw, leaving the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of the full int range does not fit an int. For 10 to 20
  // the span is 10, and a draw of 0x80000000 gives r = 5, so 15.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw uniform enough for game ranges without a loop.
  const std::uint64_t r = (static_cast<std::uint64_t>(nextU32()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r));
}

// The largest draw and the divisor both round to 2^32 as floats, so exactly 1 can come out.
float Random::value() { return static_cast<float>(nextU32()) / 4294967295.0f; }

float Random::range(float a, float b) { return a + (b - a) * value(); }

namespace {
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
// The mask also wraps negatives, -1 to 255, so the noise pattern repeats every 256 units.
inline int perm(int i) { return kPerm[i & 255]; }
inline float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float lerp(float a, float b, float t) { return a + t * (b - a); }
inline float grad(int hash, float x, float y) {
  switch (hash & 3) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    default: return -x - y;
  }
}
}  // namespace

float Random::perlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
  const float xf = x - fx, yf = y - fy;
  const float u = fade(xf), v = fade(yf);
  const int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
  const int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
  const float n = lerp(lerp(grad(aa, xf, yf), grad(ba, xf - 1, yf), u),
                       lerp(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u), v);
  // Maps n from [-1, 1] to [0, 1]. At whole coordinates the offsets are zero, so n is 0 and the
  // result is 0.5.
  float result = (n + 1.0f) * 0.5f;
  return result < 0 ? 0 : (result > 1 ? 1 : result);
}

}  // namespace engine
