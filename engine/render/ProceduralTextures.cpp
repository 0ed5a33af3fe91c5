/*
 * Paints square RGBA textures on the CPU from a kind, a size and a seed. For most kinds, fill()
 * calls a colour function for each pixel centre, and these functions layer periodic noise and
 * hashed cells so that opposite edges match. Blood works differently: it stamps shapes into a
 * coverage buffer, which then becomes alpha. Results depend only on the arguments, through a noise
 * slice `z`, a hash or a seeded random generator.
 */
#include "engine/render/ProceduralTextures.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

namespace {

using Color = Vec3;

// Needs e0 different from e1, as it divides by their distance. Halfway between them the result is
// 0.5.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Uses floor, so negative input also lands in 0..1: -0.25 gives 0.75. The wood rings rely on this
// when the warp goes negative.
float fract(float x) { return x - std::floor(x); }

// Perlin noise in about -1..1 that repeats every `fx` along u and `fy` along v
// over the unit square; frequencies must be powers of two up to 256.
float tileNoise(float u, float v, int fx, int fy, float z) {
  return stb_perlin_noise3(u * static_cast<float>(fx), v * static_cast<float>(fy), z, fx, fy, 0);
}

// Fractal sum of tileNoise, normalised to about -1..1.
float fbm(float u, float v, int baseFreq, int octaves, float z) {
  float sum = 0, amp = 1, norm = 0;
  int f = baseFreq;
  for (int i = 0; i < octaves && f <= 256; ++i) {
    // Each octave reads a different z slice, so the layers do not line up. A base of 64 with two
    // octaves sums frequencies 64 and 128, then divides by 1 + 0.5.
    sum += amp * tileNoise(u, v, f, f, z + static_cast<float>(i) * 17.3f);
    norm += amp;
    amp *= 0.5f;
    f *= 2;
  }
  return norm > 0 ? sum / norm : 0;
}

// Repeatable pseudo-random value from 0 to 1 inclusive. Unsigned arithmetic wraps by definition,
// and the final 24 bits fit a float exactly.
float hash2(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

void put(TextureImage& img, int x, int y, Color c, float alpha = 1.0f) {
  std::uint8_t* p = img.pixel(x, y);
  // Clamping first keeps bright colours from wrapping round in a byte; adding 0.5 rounds to
  // nearest, so 0.5 becomes 128.
  p[0] = static_cast<std::uint8_t>(std::clamp(c.x, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[1] = static_cast<std::uint8_t>(std::clamp(c.y, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[2] = static_cast<std::uint8_t>(std::clamp(c.z, 0.0f, 1.0f) * 255.0f + 0.5f);
  p[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

template <class Fn>
void fill(TextureImage& img, Fn&& fn) {
  // One scale serves both axes, so the image must be square. Sampling at pixel centres keeps u and
  // v below 1: at 16 pixels they run from 0.03125 to 0.96875.
  const float inv = 1.0f / static_cast<float>(img.width);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      put(img, x, y, fn((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv));
    }
  }
}

Color plaster(float u, float v, float z) {
  const float stains = fbm(u, v, 4, 5, z);
  const float grain = fbm(u, v, 64, 2, z + 5);
  const float drips = tileNoise(u, v, 32, 2, z + 9);  // long vertical streaks of damp
  const Color paint(0.66f, 0.66f, 0.58f);
  const Color damp(0.38f, 0.34f, 0.24f);
  Color c = glm::mix(paint, damp, smoothstep(0.05f, 0.55f, stains) * 0.8f);
  c *= 0.93f + 0.07f * grain;
  // Streaks are weighted by the stain noise, so they vanish on dry paint.
  c *= 1.0f - 0.18f * std::max(0.0f, drips) * smoothstep(-0.2f, 0.4f, stains);
  return c;
}

Color tiles(float u, float v, float z, std::uint32_t seed) {
  const int n = 4;
  const float tu = u * static_cast<float>(n), tv = v * static_cast<float>(n);
  const int ix = static_cast<int>(std::floor(tu)), iy = static_cast<int>(std::floor(tv));
  const float fx = fract(tu), fy = fract(tv);
  // Distance to the nearest tile edge in tile widths, 0 to 0.5. Grout is full up to 0.025 and gone
  // by 0.04.
  const float edge = std::min(std::min(fx, 1.0f - fx), std::min(fy, 1.0f - fy));
  const float grout = 1.0f - smoothstep(0.025f, 0.04f, edge);
  // The mask wraps the cell index, which works because n is a power of two.
  const float h = hash2(ix & (n - 1), iy & (n - 1), seed);
  Color tile = glm::mix(Color(0.70f, 0.74f, 0.70f), Color(0.60f, 0.66f, 0.62f), h);
  if (h > 0.88f) tile *= 0.82f;  // the odd replaced tile that never matched
  const float bevel = smoothstep(0.03f, 0.12f, edge);
  tile *= 0.9f + 0.1f * bevel;
  const float grime = fbm(u, v, 8, 4, z);
  tile *= 1.0f - 0.12f * smoothstep(0.0f, 0.6f, grime);
  const Color groutColor = Color(0.30f, 0.29f, 0.26f) * (0.8f + 0.3f * fbm(u, v, 64, 2, z + 3));
  return glm::mix(tile, groutColor, grout);
}

Color wood(float u, float v, float z, std::uint32_t seed) {
  const int planks = 4;
  const float pv = v * static_cast<float>(planks);
  const int plank = static_cast<int>(std::floor(pv)) & (planks - 1);
  const float fy = fract(pv);
  // One random value per plank shifts its rings, brightness and joints together, so neighbours
  // differ.
  const float offset = hash2(plank, 7, seed);
  const float warp = tileNoise(u, v, 2, 4, z) * 0.5f + tileNoise(u, v, 8, 16, z + 2) * 0.12f;
  const float rings = fract((fy * 0.9f + warp + offset * 3.0f) * 5.0f);
  const Color dark(0.22f, 0.12f, 0.06f), light(0.42f, 0.26f, 0.13f);
  // Brightness climbs slowly across a ring and drops in its last tenth, which gives the sharp dark
  // line of real grain. The added 0.15 lets the mix run slightly past `light`.
  Color c = glm::mix(dark, light, smoothstep(0.1f, 0.9f, rings) * (1.0f - smoothstep(0.9f, 1.0f, rings)) + 0.15f);
  const float fibres = tileNoise(u, v, 8, 256, z + 4);
  c *= 0.9f + 0.1f * fibres;
  c *= 0.85f + 0.3f * offset * 0.5f;
  // Seams between planks and the butt joints along them.
  const float seam = 1.0f - smoothstep(0.0f, 0.025f, std::min(fy, 1.0f - fy));
  // Two joints per plank across the texture; the factor must be a whole number or the pattern
  // would break at u = 1.
  const float joint = fract(u * 2.0f + offset);
  const float butt = 1.0f - smoothstep(0.0f, 0.008f, std::min(joint, 1.0f - joint));
  // Taking the larger of the two keeps a crossing of seam and joint from darkening twice.
  c *= 1.0f - 0.65f * std::max(seam, butt);
  return c * (0.9f + 0.1f * fbm(u, v, 4, 3, z + 8));
}

Color metal(float u, float v, float z) {
  // Low frequency along u and high along v stretches the noise into fine lines along u.
  const float brushed = tileNoise(u, v, 4, 256, z) * 0.6f + tileNoise(u, v, 8, 128, z + 1) * 0.4f;
  const float dents = fbm(u, v, 4, 4, z + 2);
  const float scratches = std::max(0.0f, tileNoise(u, v, 64, 4, z + 3) - 0.55f) * 2.0f;
  Color c = Color(0.46f, 0.48f, 0.51f) * (0.88f + 0.12f * brushed) * (0.92f + 0.08f * dents);
  return c + Color(0.12f) * scratches;
}

Color rust(float u, float v, float z) {
  const Color base = metal(u, v, z) * 0.8f;
  const float m = fbm(u, v, 4, 6, z + 11);
  const float amount = smoothstep(-0.25f, 0.25f, m);
  const float fine = fbm(u, v, 32, 3, z + 13);
  const Color rustColor = glm::mix(Color(0.42f, 0.18f, 0.07f), Color(0.26f, 0.10f, 0.04f), smoothstep(-0.4f, 0.4f, fine));
  Color c = glm::mix(base, rustColor, amount);
  const float pits = smoothstep(0.35f, 0.6f, tileNoise(u, v, 128, 128, z + 15));
  // Pits are scaled by the rust amount, so bare metal stays smooth.
  return c * (1.0f - 0.45f * pits * amount);
}

TextureImage blood(int size, std::uint32_t seed) {
  TextureImage img(size, size);
  // All shapes draw from this one generator in sequence, so adding, removing or reordering a draw
  // changes every later shape for the same seed.
  Random rng(seed * 7919u + 13u);
  const float s = static_cast<float>(size);
  // Coverage accumulates shapes in [0, 1]; the look comes from its edge.
  std::vector<float> cover(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
  auto stamp = [&](float cx, float cy, float radius, float wobble, float z) {
    // The box is wider than the radius to leave room for the wobble, and is clipped to the image,
    // so shapes do not wrap round.
    const int x0 = std::max(0, static_cast<int>(cx - radius * 1.6f)), x1 = std::min(size - 1, static_cast<int>(cx + radius * 1.6f));
    const int y0 = std::max(0, static_cast<int>(cy - radius * 1.6f)), y1 = std::min(size - 1, static_cast<int>(cy + radius * 1.6f));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        // Noise is read along a circle, so the outline closes without a step where atan2 jumps
        // from pi to -pi.
        const float edge = radius * (1.0f + wobble * stb_perlin_noise3(std::cos(angle) * 2.0f, std::sin(angle) * 2.0f, z, 0, 0, 0));
        const float a = std::clamp(edge - d + 0.5f, 0.0f, 1.0f);  // one pixel of anti-aliasing
        float& c = cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
        // The maximum keeps overlapping stamps from building up and hardening their soft edges.
        c = std::max(c, a);
      }
    }
  };
  const float cx = s * 0.5f, cy = s * 0.42f, main = s * 0.2f;
  stamp(cx, cy, main, 0.35f, 0.5f);
  // Arms thrown out of the main splat, thinning outwards.
  const int arms = 7 + rng.range(0, 4);
  for (int i = 0; i < arms; ++i) {
    const float a = rng.range(0.0f, 2.0f * math::kPi);
    const float len = main * rng.range(1.1f, 1.9f);
    // Overlapping stamps form the arm. At size 256 their radius shrinks from about 4.9 pixels
    // towards 1.6.
    for (float t = 0.6f; t < 1.0f; t += 0.04f) {
      stamp(cx + std::cos(a) * len * t, cy + std::sin(a) * len * t, main * 0.16f * (1.2f - t), 0.2f, static_cast<float>(i));
    }
  }
  // Droplets.
  for (int i = 0; i < 45; ++i) {
    const float a = rng.range(0.0f, 2.0f * math::kPi);
    const float d = main * rng.range(1.1f, 2.3f);
    const float px = cx + std::cos(a) * d, py = cy + std::sin(a) * d;
    // Skipped droplets draw no radius from the generator.
    if (px < 4 || py < 4 || px > s - 4 || py > s - 4) continue;
    stamp(px, py, rng.range(0.8f, 3.8f) * s / 256.0f, 0.15f, 30.0f + static_cast<float>(i));
  }
  // Drips running down from the lower edge (rows grow downwards).
  for (int i = 0; i < 5; ++i) {
    const float x = cx + rng.range(-0.8f, 0.8f) * main;
    const float width = rng.range(1.5f, 3.5f) * s / 256.0f;
    const float length = rng.range(0.25f, 0.5f) * s;
    const float top = cy + main * 0.5f;
    // One stamp per row, without wobble, gives a straight trail. At size 256 it starts near row
    // 133, and the longest would pass 261 but stops at 250.
    for (float y = top; y < std::min(s - 6.0f, top + length); y += 1.0f) stamp(x, y, width, 0.0f, 0);
    stamp(x, std::min(s - 6.0f, top + length), width * 1.6f, 0.1f, 50.0f + static_cast<float>(i));
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float c = cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
      const float u = static_cast<float>(x) / s, v = static_cast<float>(y) / s;
      const float clot = fbm(u, v, 8, 4, 3.0f);
      const Color colour = glm::mix(Color(0.42f, 0.02f, 0.02f), Color(0.18f, 0.0f, 0.01f), smoothstep(-0.3f, 0.5f, clot));
      // Colour is written even where coverage is zero, so filtering at the splatter's edge blends
      // red with red.
      put(img, x, y, colour, c * 0.94f);
    }
  }
  return img;
}

}  // namespace

TextureImage ProceduralTextures::generate(TextureKind kind, int size, std::uint32_t seed) {
  // Rounds up to a power of two between 16 and 1024: 300 gives 512, and 5000 gives 1024.
  int n = 16;
  while (n < size && n < 1024) n *= 2;
  // Seeds that differ by 97 share a noise slice; tiles and wood also hash the full seed, so those
  // still differ.
  const float z = static_cast<float>(seed % 97u) * 1.37f;
  TextureImage img(n, n);
  switch (kind) {
    case TextureKind::None: fill(img, [](float, float) { return Color(1.0f); }); break;
    case TextureKind::Plaster: fill(img, [&](float u, float v) { return plaster(u, v, z); }); break;
    case TextureKind::Tiles: fill(img, [&](float u, float v) { return tiles(u, v, z, seed); }); break;
    case TextureKind::Wood: fill(img, [&](float u, float v) { return wood(u, v, z, seed); }); break;
    case TextureKind::Metal: fill(img, [&](float u, float v) { return metal(u, v, z); }); break;
    case TextureKind::Rust: fill(img, [&](float u, float v) { return rust(u, v, z); }); break;
    case TextureKind::Blood: return blood(n, seed);
  }
  return img;
}

}  // namespace engine
