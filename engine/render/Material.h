#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

// Textures made on the CPU when the renderer starts; no image files needed.
enum class TextureKind { None, Plaster, Tiles, Wood, Metal, Rust, Blood };

const char* textureKindName(TextureKind kind);

// Opaque ignores alpha; Fade blends by colour alpha and texture alpha, drawn
// after the opaque pass, far to near.
enum class BlendMode { Opaque, Fade };

// Mesh: the mesh's own UVs times textureScale. World: UVs from the world
// position on the face's main plane, so scaled boxes keep one texel density.
enum class UvMode { Mesh, World };

// How a surface looks. Plain data held by value in each renderer, so a fade on
// one object never touches another.
struct Material {
  /// Base colour (sRGB) multiplied with the texture; alpha fades the object when blendMode is Fade (or alpha < 1).
  Vec4 color{1, 1, 1, 1};
  TextureKind texture = TextureKind::None;
  /// Texture repeats per UV unit (Mesh) or per metre (World). [Limits: > 0]
  Vec2 textureScale{1, 1};
  UvMode uvMode = UvMode::Mesh;
  /// Light the surface gives off by itself, unaffected by lights (fog still applies); sRGB, may exceed 1.
  Vec3 emission{0, 0, 0};
  BlendMode blendMode = BlendMode::Opaque;
  /// Strength of the highlight. [Limits: 0..1]
  float specular = 0.15f;
  /// Highlight tightness (Blinn-Phong exponent). [Limits: >= 1]
  float shininess = 24.0f;

  /// Drawn in the blended pass: Fade mode, any alpha below 1, or the blood texture (whose alpha is the splatter).
  bool isTransparent() const { return blendMode == BlendMode::Fade || color.w < 0.999f || texture == TextureKind::Blood; }
  bool operator==(const Material&) const = default;
};

}  // namespace engine
