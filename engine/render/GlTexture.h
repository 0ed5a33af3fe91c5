#pragma once

namespace engine {

struct TextureImage;

// A 2-D texture: RGBA images (stored as sRGB for sampler decoding, or as
// they are) and single-channel coverage for the glyph atlas.
class GlTexture {
 public:
  enum class Wrap { Repeat, Clamp };

  GlTexture() = default;
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  /// RGBA image with mipmaps; v = 0 samples the image's bottom row.
  void uploadRgba(const TextureImage& image, bool srgb, Wrap wrap);
  /// An empty one-channel texture (rows updated with updateR8, stored as given: v = 0 is the first row).
  void createR8(int width, int height);
  void updateR8(int x, int y, int width, int height, const unsigned char* pixels, int rowStride);

  void bind(int unit) const;
  unsigned int id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  unsigned int id_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
