#pragma once

namespace engine {

// GLSL sources, written in the common subset of GLSL 3.30 and GLSL ES 3.00
// (GlShader::build adds the version line).
struct RenderShaders {
  static const char* const kForwardVertex;
  static const char* const kForwardFragment;
  static const char* const kShadowVertex;
  static const char* const kShadowFragment;
  static const char* const kFullscreenVertex;
  static const char* const kPostFragment;
  static const char* const kUiVertex;
  static const char* const kUiFragment;
};

}  // namespace engine
