/*
 * Finds UI images by name, trying a PNG in the content folder first and then shapes computed pixel
 * by pixel or generated surface textures. find() keeps its result in cache_, which owns the
 * images, so the returned pointers stay good as long as the library lives.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/ProceduralTextures.h"

namespace engine {

namespace {

// Shapes are drawn white with coverage in alpha, so the image colour tints them.
template <class Coverage>
std::unique_ptr<TextureImage> shape(int size, Coverage&& coverage) {
  auto img = std::make_unique<TextureImage>(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so a shape comes out symmetric: at size 128 the first column is
      // 0.5 / 128 and the last 127.5 / 128.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      std::uint8_t* p = img->pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      // Clamping lets the coverage functions run past 0 and 1; the added 0.5 rounds, so 0.5
      // becomes 128.
      p[3] = static_cast<std::uint8_t>(std::clamp(coverage(u, v), 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return img;
}

std::unique_ptr<TextureImage> builtIn(const std::string& name) {
  // One pixel of a 128 image. Dividing a distance by it and adding 0.5 gives an edge one pixel
  // soft: 0.5 on the outline, 1 half a pixel inside. Shapes that use it must be drawn at 128.
  const float px = 1.0f / 128.0f;
  if (name == "Circle") {
    return shape(128, [&](float u, float v) { return (0.5f - std::hypot(u - 0.5f, v - 0.5f)) / px + 0.5f; });
  }
  if (name == "Ring") {
    return shape(128, [&](float u, float v) {
      const float d = std::hypot(u - 0.5f, v - 0.5f);
      // The band is 0.06 to either side of radius 0.43, so it runs from 0.37 to 0.49 and stays
      // within the image.
      return (0.06f - std::fabs(d - 0.43f)) / px + 0.5f;
    });
  }
  if (name == "RoundedRect") {
    return shape(128, [&](float u, float v) {
      const float r = 0.2f;
      // Measures from an inner square of half-size 0.3. Beside it one of dx and dy is 0, which
      // gives straight sides; past its corners both count, which gives the round ones.
      const float dx = std::max(std::fabs(u - 0.5f) - (0.5f - r), 0.0f);
      const float dy = std::max(std::fabs(v - 0.5f) - (0.5f - r), 0.0f);
      return (r - std::hypot(dx, dy)) / px + 0.5f;
    });
  }
  if (name == "Vignette") {
    auto img = shape(256, [](float u, float v) {
      // 0.7071 is the distance from centre to corner, so d reaches 1 in the corners; the middle of
      // a side gets 0.707 to the power 1.8, about 0.54.
      const float d = std::hypot(u - 0.5f, v - 0.5f) / 0.7071f;
      return std::pow(std::clamp(d, 0.0f, 1.0f), 1.8f);
    });
    // shape() fills with white; black is needed here so that the alpha darkens towards the
    // corners.
    for (std::size_t i = 0; i < img->rgba.size(); i += 4) img->rgba[i] = img->rgba[i + 1] = img->rgba[i + 2] = 0;
    return img;
  }
  if (name == "Gradient") {
    return shape(64, [](float, float v) { return 1.0f - v; });  // opaque at the top row, clear at the bottom
  }
  const std::pair<const char*, TextureKind> kinds[] = {{"Plaster", TextureKind::Plaster}, {"Tiles", TextureKind::Tiles},
                                                       {"Wood", TextureKind::Wood},       {"Metal", TextureKind::Metal},
                                                       {"Rust", TextureKind::Rust},       {"Blood", TextureKind::Blood}};
  for (const auto& [kindName, kind] : kinds) {
    if (name == kindName) return std::make_unique<TextureImage>(ProceduralTextures::generate(kind, 256, 1));
  }
  return nullptr;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

const TextureImage* SpriteLibrary::find(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  std::unique_ptr<TextureImage> img;
  // Names come from scene files: keep them inside the sprites folder.
  const bool plainName = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                         name.find("..") == std::string::npos;
  if (plainName && !contentDir_.empty()) {
    const std::filesystem::path file = std::filesystem::path(contentDir_) / "sprites" / (name + ".png");
    std::error_code ec;  // a name too long for the file system is simply not there
    if (std::filesystem::exists(file, ec)) {
      auto loaded = std::make_unique<TextureImage>();
      // A file that does not load leaves img null, so a built-in of the same name can still serve.
      if (TextureImage::loadFile(file.string(), *loaded)) img = std::move(loaded);
    }
  }
  if (!img && plainName) img = builtIn(name);
  // A failed lookup is stored as null too, so an unknown name does not go to the disk again, and a
  // file added later under that name is not noticed.
  return cache_.emplace(name, std::move(img)).first->second.get();
}

}  // namespace engine
