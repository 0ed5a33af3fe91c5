/*
 * Maps each texture kind to a string literal, so the returned pointer stays valid for the whole
 * run; a value outside the enum gives "None".
 */
#include "engine/render/Material.h"

namespace engine {

const char* textureKindName(TextureKind kind) {
  switch (kind) {
    case TextureKind::None: return "None";
    case TextureKind::Plaster: return "Plaster";
    case TextureKind::Tiles: return "Tiles";
    case TextureKind::Wood: return "Wood";
    case TextureKind::Metal: return "Metal";
    case TextureKind::Rust: return "Rust";
    case TextureKind::Blood: return "Blood";
  }
  return "None";
}

}  // namespace engine
