/*
 * Supplies the bounds of a drawn object and keeps it in the RenderRegistry while enabled. World
 * bounds are cached in mutable fields, so even const calls write to the object.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Bounds MeshRenderer::localBounds() const { return mesh ? mesh->bounds() : PrimitiveMesh::bounds(primitive); }

Bounds MeshRenderer::worldBounds() const {
  const Transform& t = transform();
  const unsigned long version = t.poseVersion();
  const std::uint32_t meshVersion = mesh ? mesh->version() : 0;
  // Four keys guard the cache: pose, mesh pointer, mesh version and primitive. An edited mesh
  // keeps its pointer, so only its version reveals the change.
  if (version != boundsPoseVersion_ || mesh.get() != boundsMesh_ || meshVersion != boundsMeshVersion_ ||
      primitive != boundsPrimitive_) {
    worldBounds_ = localBounds().transformed(t.localToWorldMatrix());
    boundsPoseVersion_ = version;
    boundsMesh_ = mesh.get();
    boundsMeshVersion_ = meshVersion;
    boundsPrimitive_ = primitive;
  }
  return worldBounds_;
}

void MeshRenderer::OnEnable() { world().service<RenderRegistry>().add(*this); }

void MeshRenderer::OnDisable() {
  if (auto* registry = world().findService<RenderRegistry>()) registry->remove(*this);
}

}  // namespace engine
