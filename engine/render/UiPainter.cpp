/*
 * Gathers triangles in a CPU vertex list and draws them together when the sprite texture changes,
 * the glyph atlas fills up or the batch ends. Shapes pick their texture through useTexture(),
 * which flushes pending vertices first if it differs. Glyphs use a second texture unit and a
 * per-vertex flag, so text joins whatever sprite batch is open. initialize() must succeed with a
 * GL context current before any drawing, and each batch then runs from begin() through the drawing
 * calls to end().
 */
#include "engine/render/UiPainter.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "engine/render/GlShader.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureImage.h"

namespace engine {

UiPainter::UiPainter(FontLibrary& fonts, SpriteLibrary& sprites)
    : fonts_(fonts), sprites_(sprites), atlas_(std::make_unique<GlyphAtlas>(1024)) {}

UiPainter::~UiPainter() {
  // The handles are zero until initialize() creates them, so a painter that never got that far
  // makes no GL calls here. Otherwise the context must still be current.
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::initialize(std::string& error) {
  shader_ = std::make_unique<GlShader>();
  if (!shader_->build("ui", RenderShaders::kUiVertex, RenderShaders::kUiFragment, error)) return false;
  shader_->use();
  // These unit numbers must match the bind() calls in flush().
  shader_->set("uSprite", 0);
  shader_->set("uGlyphs", 1);
  TextureImage white(1, 1);
  // One white pixel lets plain colours take the same path as sprites.
  white.rgba = {255, 255, 255, 255};
  white_ = std::make_unique<GlTexture>();
  white_->uploadRgba(white, false, GlTexture::Wrap::Clamp);
  glyphTexture_ = std::make_unique<GlTexture>();
  glyphTexture_->createR8(atlas_->size(), atlas_->size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Attributes 0 to 3 follow the Vertex fields and the shader's inputs; change them together. The
  // vertex array remembers this layout and the buffer, so flush() only has to bind it.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, glyph)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  return true;
}

void UiPainter::begin(const Mat4& transform, bool depthTest) {
  // Drops anything not yet drawn, so the previous batch needs its end() first.
  vertices_.clear();
  current_ = white_.get();
  transform_ = transform;
  depthTest_ = depthTest;
}

const GlTexture* UiPainter::textureFor(const std::string& sprite, bool& known) {
  known = true;
  if (sprite.empty()) return white_.get();
  // A sprite that was not found is kept as a null entry: the library is searched once per name,
  // and `known` is false on later calls too.
  if (auto it = spriteTextures_.find(sprite); it != spriteTextures_.end()) {
    known = it->second != nullptr;
    return it->second ? it->second.get() : white_.get();
  }
  const TextureImage* img = sprites_.find(sprite);
  std::unique_ptr<GlTexture> tex;
  if (img) {
    tex = std::make_unique<GlTexture>();
    // UI colours are blended as stored (sRGB), like the rest of the overlay.
    tex->uploadRgba(*img, false, GlTexture::Wrap::Clamp);
  }
  known = tex != nullptr;
  // Taken before the move below empties `tex`; the texture object itself stays at the same
  // address.
  const GlTexture* result = tex ? tex.get() : white_.get();
  spriteTextures_.emplace(sprite, std::move(tex));
  return result;
}

glm::ivec2 UiPainter::spriteSize(const std::string& sprite) {
  bool known = false;
  // The first request for a sprite uploads it, so even asking for a size needs a current GL
  // context.
  const GlTexture* t = textureFor(sprite, known);
  return known && !sprite.empty() ? glm::ivec2(t->width(), t->height()) : glm::ivec2(0);
}

void UiPainter::useTexture(const GlTexture* texture) {
  if (texture == current_) return;
  // Pending vertices belong to the old texture and must be drawn before it is replaced.
  flush();
  current_ = texture;
}

void UiPainter::push(const Vec3& p, const Vec2& uv, const Vec4& c, float glyph) {
  vertices_.push_back({p.x, p.y, p.z, glyph, uv.x, uv.y, c.x, c.y, c.z, c.w});
}

bool UiPainter::quad(const std::array<Vec3, 4>& k, const std::array<Vec2, 4>& uv, const Vec4& color, const std::string& sprite) {
  // An invisible quad returns before the lookup, so it reports true even for an unknown sprite.
  if (color.w <= 0.0f) return true;
  bool known = true;
  useTexture(textureFor(sprite, known));
  // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from bottom left to top right.
  push(k[0], uv[0], color, 0);
  push(k[1], uv[1], color, 0);
  push(k[2], uv[2], color, 0);
  push(k[0], uv[0], color, 0);
  push(k[2], uv[2], color, 0);
  push(k[3], uv[3], color, 0);
  return known;
}

void UiPainter::rect(const Vec2& a, const Vec2& b, const Vec4& color) {
  quad({Vec3(a.x, a.y, 0), Vec3(a.x, b.y, 0), Vec3(b.x, b.y, 0), Vec3(b.x, a.y, 0)}, {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)},
       color, "");
}

bool UiPainter::fan(const std::vector<Vec3>& points, const std::vector<Vec2>& uvs, const Vec4& color, const std::string& sprite) {
  if (points.size() < 3 || color.w <= 0.0f) return true;
  bool known = true;
  useTexture(textureFor(sprite, known));
  // n points give n - 2 triangles, all starting at points[0]. `uvs` needs an entry for each point.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    push(points[0], uvs[0], color, 0);
    push(points[i], uvs[i], color, 0);
    push(points[i + 1], uvs[i + 1], color, 0);
  }
  return known;
}

void UiPainter::line(const Vec2& a, const Vec2& b, float width, const Vec4& color) {
  Vec2 d = b - a;
  const float len = glm::length(d);
  // A line this short has no usable direction, and the division below would blow up.
  if (len < 1e-4f) return;
  // Half the width, at right angles to the line: from (0,0) to (10,0) with width 2, n is (0,1) and
  // the quad spans y from -1 to 1.
  const Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
  quad({Vec3(a - n, 0), Vec3(a + n, 0), Vec3(b + n, 0), Vec3(b - n, 0)}, {Vec2(0), Vec2(0), Vec2(0), Vec2(0)}, color, "");
}

void UiPainter::text(const TextLayoutResult& layout, const BoxFrame& frame, const Vec4& color, const Vec2& offset) {
  if (color.w <= 0.0f) return;
  const float inv = 1.0f / static_cast<float>(atlas_->size());
  for (const PlacedGlyph& g : layout.glyphs) {
    const GlyphAtlas::Entry* e = atlas_->get(fonts_, g.face, g.glyph, g.pixelSize);
    if (!e) {
      // Full: draw what refers to the current pixels, then start the atlas over.
      flush();
      atlas_->clear();
      e = atlas_->get(fonts_, g.face, g.glyph, g.pixelSize);
      // Not available even from an empty atlas, so this glyph is left out and the rest go on.
      if (!e) continue;
    }
    if (e->width == 0) continue;
    const float left = g.x + static_cast<float>(e->xOffset) + offset.x;
    // The entry's offset counts downwards while layout y points up, hence the subtraction:
    // baseline 20 and yOffset -12 put the top at 32.
    const float top = g.baseline - static_cast<float>(e->yOffset) + offset.y;
    const float right = left + static_cast<float>(e->width);
    const float bottom = top - static_cast<float>(e->height);
    const Vec2 uv0(static_cast<float>(e->x) * inv, static_cast<float>(e->y) * inv);
    const Vec2 uv1(static_cast<float>(e->x + e->width) * inv, static_cast<float>(e->y + e->height) * inv);
    const Vec3 bl = frame.map(left, bottom), tl = frame.map(left, top), tr = frame.map(right, top), br = frame.map(right, bottom);
    // Atlas rows run downwards, so the smaller v goes with the top corners.
    push(bl, {uv0.x, uv1.y}, color, 1);
    push(tl, {uv0.x, uv0.y}, color, 1);
    push(tr, {uv1.x, uv0.y}, color, 1);
    push(bl, {uv0.x, uv1.y}, color, 1);
    push(tr, {uv1.x, uv0.y}, color, 1);
    push(br, {uv1.x, uv1.y}, color, 1);
  }
}

void UiPainter::flush() {
  if (vertices_.empty()) return;
  // Glyphs added since the last upload must reach the texture before the draw that samples them.
  // The range is inclusive, so rows 10 to 12 upload 3 rows, and top > bottom means there is
  // nothing to send.
  if (atlas_->dirtyTop() <= atlas_->dirtyBottom()) {
    const int top = atlas_->dirtyTop();
    glyphTexture_->updateR8(0, top, atlas_->size(), atlas_->dirtyBottom() - top + 1,
                            atlas_->pixels().data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(atlas_->size()),
                            atlas_->size());
    atlas_->markUploaded();
  }
  shader_->use();
  shader_->set("uTransform", transform_);
  current_->bind(0);
  glyphTexture_->bind(1);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one so that coverage builds up: 0.5 over 0.5 gives 0.75,
  // where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  if (depthTest_) {
    glEnable(GL_DEPTH_TEST);
    // World canvases are hidden by nearer geometry but write no depth, so their own overlapping
    // quads cannot hide one another.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  // Depth writes go back on because the mask would also block a later depth clear. Blending,
  // culling and the depth test stay as set above.
  glDepthMask(GL_TRUE);
  ++drawCalls_;
  vertices_.clear();
}

void UiPainter::end() { flush(); }

}  // namespace engine
