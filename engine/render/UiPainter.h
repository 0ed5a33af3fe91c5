#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class FontLibrary;
class GlShader;
class GlTexture;
class GlyphAtlas;
class SpriteLibrary;
struct TextLayoutResult;

// Batches 2-D quads (sprites, plain colours, glyphs) into as few draws as
// the sprite changes allow, in the order they are given. Positions are in
// whatever space `begin` maps to the target: screen pixels (origin bottom
// left) for overlays, world space for canvases placed in the world. Colours
// are sRGB with straight alpha.
class UiPainter {
 public:
  /// Maps a point of a layout box (pixels, origin bottom left, y up) into draw space.
  struct BoxFrame {
    Vec3 origin{0};
    Vec3 xAxis{1, 0, 0};
    Vec3 yAxis{0, 1, 0};
    Vec3 map(float x, float y) const { return origin + xAxis * x + yAxis * y; }
  };

  UiPainter(FontLibrary& fonts, SpriteLibrary& sprites);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool initialize(std::string& error);
  FontLibrary& fonts() { return fonts_; }
  SpriteLibrary& sprites() { return sprites_; }
  GlyphAtlas& atlas() { return *atlas_; }

  /// Starts a batch drawn with `transform` (draw space to clip space); depthTest for world-space canvases.
  void begin(const Mat4& transform, bool depthTest = false);
  /// Corners bottom-left, top-left, top-right, bottom-right; UVs with v = 0 at the sprite's bottom row. An empty
  /// sprite draws a plain colour; an unknown one too (with `false` returned the first time).
  bool quad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Vec4& color, const std::string& sprite);
  void rect(const Vec2& min, const Vec2& max, const Vec4& color);
  /// A triangle fan around corners[0] (used for radial fills).
  bool fan(const std::vector<Vec3>& points, const std::vector<Vec2>& uvs, const Vec4& color, const std::string& sprite);
  /// A screen-space line of `width` pixels.
  void line(const Vec2& a, const Vec2& b, float width, const Vec4& color);
  /// Draws laid-out glyphs through `frame`, offset by `offset` layout pixels.
  void text(const TextLayoutResult& layout, const BoxFrame& frame, const Vec4& color, const Vec2& offset = {0, 0});
  /// Draws what is batched.
  void end();

  /// Sprite size in pixels (0, 0 for plain colour or unknown).
  glm::ivec2 spriteSize(const std::string& sprite);
  int drawCalls() const { return drawCalls_; }
  void resetCounters() { drawCalls_ = 0; }

 private:
  struct Vertex {
    float x, y, z;
    float glyph;
    float u, v;
    float r, g, b, a;
  };
  const GlTexture* textureFor(const std::string& sprite, bool& known);
  void useTexture(const GlTexture* texture);
  void push(const Vec3& p, const Vec2& uv, const Vec4& c, float glyph);
  void flush();

  FontLibrary& fonts_;
  SpriteLibrary& sprites_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<GlShader> shader_;
  std::unique_ptr<GlTexture> white_;
  std::unique_ptr<GlTexture> glyphTexture_;
  std::map<std::string, std::unique_ptr<GlTexture>> spriteTextures_;
  std::vector<Vertex> vertices_;
  const GlTexture* current_ = nullptr;
  unsigned int vao_ = 0;
  unsigned int vbo_ = 0;
  Mat4 transform_{1.0f};
  bool depthTest_ = false;
  int drawCalls_ = 0;
};

}  // namespace engine
