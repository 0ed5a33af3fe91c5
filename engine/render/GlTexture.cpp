/*
 * Owns one GL texture and fills it either with a whole RGBA image or as a one-channel surface
 * updated by rectangles. Both uploadRgba() and createR8() create the texture name on first use and
 * keep it afterwards, so the id survives a change of size or contents. updateR8() writes into
 * existing storage and therefore needs createR8() first.
 */
#include "engine/render/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/TextureImage.h"

namespace engine {

GlTexture::~GlTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

void GlTexture::uploadRgba(const TextureImage& image, bool srgb, Wrap wrap) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Images keep their top row first; GL's v = 0 is the bottom, so rows go up in reverse.
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> flipped(image.rgba.size());
  // The loop trusts the dimensions, so rgba must hold width × height × 4 bytes. With a height of
  // 3, rows 0, 1, 2 are taken from image rows 2, 1, 0.
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * stride, stride,
                flipped.data() + static_cast<std::size_t>(y) * stride);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, image.width, image.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, flipped.data());
  // The smaller levels are derived from level 0, so they must be rebuilt after each upload.
  glGenerateMipmap(GL_TEXTURE_2D);
  // One mip level per sample: trilinear filtering roughly doubles the texture cost on a software rasteriser.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint w = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  width_ = image.width;
  height_ = image.height;
}

void GlTexture::createR8(int width, int height) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = width;
  height_ = height;
}

void GlTexture::updateR8(int x, int y, int width, int height, const unsigned char* pixels, int rowStride) {
  glBindTexture(GL_TEXTURE_2D, id_);
  // One-byte texels give rows of any length; under an alignment of 4, a tightly packed 5-byte row
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Lets pixels point into a wider image: with a rowStride of 1024, each row starts 1024 texels
  // after the one before, though only width of them are copied.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowStride);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
  // The row length is context state that uploadRgba() does not set, so leaving it changed would
  // skew later uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace engine
