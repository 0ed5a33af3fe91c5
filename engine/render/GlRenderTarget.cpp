/*
 * Owns a framebuffer and its textures for drawing off screen. ensure() keeps a target that already
 * matches the request and rebuilds any other, and bind() then directs drawing to it. A rebuild
 * deletes the old textures, so ids fetched before it must be fetched again.
 */
#include "engine/render/GlRenderTarget.h"

#include <epoxy/gl.h>

namespace engine {

GlRenderTarget::~GlRenderTarget() { release(); }

void GlRenderTarget::release() {
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  // Zeroed names make a second release harmless and force the next ensure() to build.
  color_ = depth_ = fbo_ = 0;
  width_ = height_ = 0;
}

bool GlRenderTarget::ensure(Kind kind, int width, int height) {
  // A failed build leaves fbo_ at 0, so the same request is tried again rather than taken as a
  // match.
  if (fbo_ && kind == kind_ && width == width_ && height == height_) return true;
  release();
  kind_ = kind;
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (kind != Kind::ShadowDepth) {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, while GL's default minifying filter expects mipmaps and
    // would leave it incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  }
  if (kind != Kind::Color) {
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // The torch's map holds depths within its 16 m range: 16 bits keep its
    // shadows where they were at half the memory and half the traffic of 24.
    const bool shadow = kind == Kind::ShadowDepth;
    glTexImage2D(GL_TEXTURE_2D, 0, shadow ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 shadow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    // Linear filtering blends the comparison results of neighbouring texels. Plain depth is read
    // unblended, as a mix of two depths across an edge belongs to neither surface.
    const GLint filter = kind == Kind::ShadowDepth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (kind == Kind::ShadowDepth) {
      // Hardware comparison gives a 2 × 2 filtered shadow test per tap.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      // A sample passes where the reference depth is at most the stored one: against a stored 0.5,
      // 0.4 passes and 0.6 fails.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  }
  if (kind == Kind::ShadowDepth) {
    // There is no colour attachment to draw to or read from, and naming one can make the
    // framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The default framebuffer is bound afterwards, not the one bound before the call, so a rebuilt
  // target still needs bind().
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) release();
  return complete;
}

void GlRenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

}  // namespace engine
