/*
 * Moves pixels between memory and image files through stb, as tightly packed rows of four bytes
 * per pixel.
 */
#include "engine/render/TextureImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

bool TextureImage::savePng(const std::string& path, std::string* error) const {
  if (empty()) {
    if (error) *error = "empty image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool TextureImage::loadFile(const std::string& path, TextureImage& out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb convert grey or RGB files, so the buffer holds w * h * 4 bytes
  // whatever `channels` reports. On failure `out` keeps its old contents.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable image");
    return false;
  }
  out = TextureImage(w, h);
  std::memcpy(out.rgba.data(), data, out.rgba.size());
  stbi_image_free(data);
  return true;
}

}  // namespace engine
