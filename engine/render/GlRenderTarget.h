#pragma once

namespace engine {

// A framebuffer with an RGBA8 colour texture and/or a depth texture. A
// depth-only target with comparison turned on is a shadow map.
class GlRenderTarget {
 public:
  enum class Kind { ColorDepth, Color, ShadowDepth };

  GlRenderTarget() = default;
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  /// (Re)creates the target when the size or kind differs; false if the driver rejects the framebuffer.
  bool ensure(Kind kind, int width, int height);
  void bind() const;
  unsigned int framebuffer() const { return fbo_; }
  unsigned int colorTexture() const { return color_; }
  unsigned int depthTexture() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  Kind kind_ = Kind::ColorDepth;
  unsigned int fbo_ = 0;
  unsigned int color_ = 0;
  unsigned int depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
