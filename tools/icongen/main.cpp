// Draws the game's icon at the sizes desktops ask for: a tall thin figure
// with red eyes against a pale moon, on a dark rounded square. Drawn from
// code, supersampled, so every size is sharp and nothing is kept as a binary.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

// Colours are straight, not premultiplied, so each channel is weighted by its alpha and divided by
// the combined alpha. The early return for zero coverage prevents a division by zero.
Rgba over(const Rgba& top, const Rgba& under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Projects the point onto the segment and clamps the position to its ends, which gives the stroke
// round caps. The two ends must differ, or the division is 0/0.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Measures from the nearest point of the inner square left after insetting by `radius`, so only
// corners are rounded. With radius 0.18, (0.05, 0.05) clamps to (0.18, 0.18), about 0.184 away,
// and is outside. `radius` must not exceed 0.5, or the clamp bounds cross.
bool insideRoundedSquare(float x, float y, float radius) {
  const float cx = std::clamp(x, radius, 1 - radius), cy = std::clamp(y, radius, 1 - radius);
  return std::hypot(x - cx, y - cy) <= radius;
}

// The figure: head, a body that widens downward, arms that hang to the knees.
bool insideFigure(float x, float y) {
  const float hx = (x - 0.5f) / 0.075f, hy = (y - 0.36f) / 0.095f;
  if (hx * hx + hy * hy <= 1) return true;
  if (y >= 0.44f && y <= 1.0f) {
    // Half-width grows from 0.07 at y = 0.44 to about 0.148 at the bottom edge.
    const float half = 0.07f + (y - 0.44f) * 0.14f;
    if (std::fabs(x - 0.5f) <= half) return true;
  }
  if (segmentDistance(x, y, 0.45f, 0.47f, 0.31f, 0.88f) <= 0.022f) return true;
  if (segmentDistance(x, y, 0.55f, 0.47f, 0.69f, 0.88f) <= 0.022f) return true;
  return false;
}

// Takes unit-square coordinates with y pointing down and paints back to front, so the order of the
// `over` calls decides what hides what. `size` only decides whether the eyes are drawn.
Rgba sample(float x, float y, int size) {
  Rgba c{0, 0, 0, 0};
  if (!insideRoundedSquare(x, y, 0.18f)) return c;
  const float shade = 1 - y;
  c = over({0.05f + 0.07f * shade, 0.06f + 0.08f * shade, 0.08f + 0.09f * shade, 1}, c);
  const float moon = std::hypot(x - 0.5f, y - 0.40f);
  if (moon <= 0.30f) {
    const float rim = std::clamp((0.30f - moon) / 0.30f, 0.0f, 1.0f);
    c = over({0.62f + 0.2f * rim, 0.66f + 0.2f * rim, 0.58f + 0.18f * rim, 1}, c);
  } else if (moon <= 0.40f) {
    // The halo's alpha falls from 0.25 at the moon's edge to 0 at 0.40; at 0.35 it is 0.125.
    c = over({0.55f, 0.6f, 0.5f, 0.25f * (0.40f - moon) / 0.10f}, c);
  }
  if (insideFigure(x, y)) c = over({0.02f, 0.02f, 0.025f, 1}, c);
  // Eyes disappear below 32 px; there they would be a single muddy pixel.
  if (size >= 32) {
    for (const float ex : {0.475f, 0.525f}) {
      const float d = std::hypot(x - ex, y - 0.35f);
      if (d <= 0.013f) c = over({1.0f, 0.18f, 0.1f, 1}, c);
      else if (d <= 0.035f) c = over({1.0f, 0.1f, 0.05f, 0.35f * (0.035f - d) / 0.022f}, c);
    }
  }
  return c;
}

bool writeIcon(const std::filesystem::path& file, int size) {
  constexpr int kSub = 4;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * 4));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba s = sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size, size);
          // Weighting by alpha keeps the black of fully transparent samples from darkening the
          // rounded corners.
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      unsigned char* out = &pixels[static_cast<std::size_t>((py * size + px) * 4)];
      const float n = kSub * kSub;
      auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      // Colour is divided by summed alpha but coverage by the sample count: with 8 of 16 samples
      // opaque, the colour stays at full strength and alpha becomes 128.
      out[0] = byte(a > 0 ? r / a : 0);
      out[1] = byte(a > 0 ? g / a : 0);
      out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(a / n);
    }
  }
  std::filesystem::create_directories(file.parent_path());
  return stbi_write_png(file.string().c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

}  // namespace

// Usage: grell_icongen OUTPUT_DIR NAME — writes OUTPUT_DIR/hicolor/NxN/apps/NAME.png.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const auto file = root / "hicolor" / dim / "apps" / (std::string(argv[2]) + ".png");
    // The first failed write ends the run with code 1; sizes already written stay on disk.
    if (!writeIcon(file, size)) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
