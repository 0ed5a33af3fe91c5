#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pixels on the CPU: RGBA, 8 bits a channel, rows from the top.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  TextureImage() = default;
  TextureImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }

  /// Writes a PNG; false and a reason on failure.
  bool savePng(const std::string& path, std::string* error = nullptr) const;
  /// Reads a PNG (or any format stb_image reads) as RGBA.
  static bool loadFile(const std::string& path, TextureImage& out, std::string* error = nullptr);
};

}  // namespace engine
