#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

class Mesh;
class RenderRegistry;

// Draws a mesh with a material at its object's transform. The mesh is either a
// built-in primitive (data a scene file can name) or a mesh of its own (room
// geometry, merged props), which wins when set.
class MeshRenderer : public Component {
 public:
  const char* typeName() const override { return "MeshRenderer"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  PrimitiveType primitive = PrimitiveType::Box;
  std::shared_ptr<const Mesh> mesh;
  Material material;
  bool castShadows = true;
  bool receiveShadows = true;
  /// Never moves and never changes its material: the renderer may merge it with its neighbours into one draw.
  bool isStatic = false;

  /// Bounds of the mesh in the object's own space.
  Bounds localBounds() const;
  /// Bounds in world space (recomputed when the transform moved).
  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  friend class StaticBatcher;
  bool leftStaticBatch_ = false;  // moved once although static: drawn on its own
  int registryIndex_ = -1;
  mutable unsigned long boundsPoseVersion_ = 0;
  mutable const Mesh* boundsMesh_ = nullptr;
  mutable std::uint32_t boundsMeshVersion_ = 0;
  mutable PrimitiveType boundsPrimitive_ = PrimitiveType::None;
  mutable Bounds worldBounds_;
};

}  // namespace engine
