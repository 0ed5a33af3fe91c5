#pragma once

#include <cstdint>

#include "engine/render/Material.h"
#include "engine/render/TextureImage.h"

namespace engine {

// The game's surface textures, made from noise at start-up so the repository
// holds no image files: plaster, tiles, wood, metal, rust (all tileable) and a
// blood splatter whose alpha is the stain. Colours are sRGB. The same kind,
// size and seed always give the same pixels.
class ProceduralTextures {
 public:
  /// `size` is rounded up to a power of two between 16 and 1024 (the noise tiles only at such sizes).
  static TextureImage generate(TextureKind kind, int size = 256, std::uint32_t seed = 1);
};

}  // namespace engine
