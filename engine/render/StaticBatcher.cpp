/*
 * Merges static opaque renderers into shared meshes, grouped by grid cell, layer, shadow flags,
 * material and rooms touched. update() compares the live renderers with the state kept in members_
 * at the last rebuild, and on a difference throws all batches away and builds them anew.
 * References into the batches therefore do not outlive an update() that returns true.
 */
#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RoomVisibility.h"

namespace engine {

bool StaticBatcher::batchable(const MeshRenderer& r) {
  return r.isStatic && !r.leftStaticBatch_ && !r.material.isTransparent() && (r.mesh || r.primitive != PrimitiveType::None);
}

bool StaticBatcher::changed(const RenderRegistry& registry) {
  // The loop below runs to its end even once a change is known: each member that moved has to be
  // marked now, or the rebuild would take it in again at its new pose and its next move would
  // force another one.
  bool any = registry.renderersVersion() != registryVersion_;
  for (const Member& m : members_) {
    MeshRenderer* r = m.renderer.get();
    if (!r || !batchable(*r)) {
      any = true;
      continue;
    }
    // A static renderer that moves (a prop under a pushed body) is drawn on
    // its own from then on, so its next moves rebuild nothing.
    if (r->transform().poseVersion() != m.poseVersion) {
      r->leftStaticBatch_ = true;
      any = true;
      continue;
    }
    // The version is compared as well as the pointer, to catch a mesh edited in place.
    if (r->mesh.get() != m.mesh || (r->mesh && r->mesh->version() != m.meshVersion) ||
        static_cast<int>(r->primitive) != m.primitive || !(r->material == m.material)) {
      any = true;
    }
  }
  return any;
}

bool StaticBatcher::update(const RenderRegistry& registry, const RoomVisibility* rooms, bool roomsChanged) {
  // changed() is called first because it also marks moved renderers, which must happen when the
  // rooms changed too.
  if (!changed(registry) && !roomsChanged) return false;
  rebuild(registry, rooms);
  return true;
}

void StaticBatcher::rebuild(const RenderRegistry& registry, const RoomVisibility* rooms) {
  ++rebuilds_;
  registryVersion_ = registry.renderersVersion();
  members_.clear();
  batches_.clear();
  if (primitiveMeshes_.empty()) {
    // Built once and later indexed by the enum's value, so the loop has to reach the last
    // primitive type in use.
    for (int t = 0; t <= static_cast<int>(PrimitiveType::Sphere); ++t) primitiveMeshes_.push_back(PrimitiveMesh::create(static_cast<PrimitiveType>(t)));
  }
  // Key: cell, layer, shadow flags, the material by position in a list of distinct materials, then the rooms.
  std::vector<Material> materials;
  std::map<std::tuple<int, int, int, int, int, std::uint64_t>, std::size_t> index;
  for (MeshRenderer* r : registry.renderers()) {
    if (!batchable(*r)) continue;
    const Bounds b = r->worldBounds();
    const Vec3 c = b.center();
    // floor keeps the cells equal in size around zero: -0.3 goes to cell -1, where a plain cast
    // would put it in cell 0 along with 0.3.
    const int cx = static_cast<int>(std::floor(c.x / cellSize.x));
    const int cy = static_cast<int>(std::floor(c.y / cellSize.y));
    const int cz = static_cast<int>(std::floor(c.z / cellSize.z));
    int materialId = -1;
    // Materials are matched by value, so renderers with equal copies of a material share a batch.
    for (std::size_t i = 0; i < materials.size(); ++i) {
      if (materials[i] == r->material) {
        materialId = static_cast<int>(i);
        break;
      }
    }
    if (materialId < 0) {
      materialId = static_cast<int>(materials.size());
      materials.push_back(r->material);
    }
    // The layer sits above the two shadow bits: layer 3 with both set gives 12 + 3 = 15.
    const int flags = (r->castShadows ? 1 : 0) | (r->receiveShadows ? 2 : 0) | (r->gameObject().layer() << 2);
    // A batch carries one room mask for all its members, so objects that touch different rooms
    // must not be merged.
    const std::uint64_t areas = rooms ? rooms->areasOf(b) : RoomVisibility::kEverywhere;
    const auto key = std::make_tuple(cx, cy, cz, flags, materialId, areas);
    auto it = index.find(key);
    if (it == index.end()) {
      Batch batch;
      batch.mesh = std::make_shared<Mesh>("StaticBatch");
      batch.material = r->material;
      batch.castShadows = r->castShadows;
      batch.receiveShadows = r->receiveShadows;
      batch.layer = r->gameObject().layer();
      batch.areas = areas;
      batches_.push_back(std::move(batch));
      it = index.emplace(key, batches_.size() - 1).first;
    }
    // Looked up by position, as adding a batch can move the others in memory.
    Batch& batch = batches_[it->second];
    const Mesh& source = r->mesh ? *r->mesh : *primitiveMeshes_[static_cast<std::size_t>(r->primitive)];
    batch.mesh->append(source, r->transform().localToWorldMatrix());
    ++batch.members;
    // Records the state baked into the batch for changed() to compare with. The 0 for a primitive
    // is never compared, as the version check needs a mesh.
    members_.push_back({Ref<MeshRenderer>(r), r->transform().poseVersion(), r->mesh ? r->mesh->version() : 0, r->mesh.get(),
                        static_cast<int>(r->primitive), r->material});
  }
  // Taken once at the end, when the members have all been appended.
  for (Batch& b : batches_) b.bounds = b.mesh->bounds();
}

}  // namespace engine
