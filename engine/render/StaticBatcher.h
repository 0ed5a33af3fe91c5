#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class MeshRenderer;
class RenderRegistry;
class RoomVisibility;

// Merges renderers marked static into one mesh per cell of space, room set
// and material, in world coordinates, so a school of a thousand boxes costs a
// few hundred draws at most. Cells are small enough that each batch still
// gets its own nearby lights; a batch holds the things of one set of rooms
// only, so that it can be left out with its rooms. Batches are rebuilt when a static renderer
// joins, leaves or changes its material; one that moves leaves the batches
// for good and is drawn on its own. Pure CPU work: no GL here.
class StaticBatcher {
 public:
  struct Batch {
    std::shared_ptr<Mesh> mesh;  // world space
    Material material;
    Bounds bounds;
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;
    int members = 0;
    std::uint64_t areas = ~std::uint64_t{0};  // the rooms its members touch (RoomVisibility::Mask)
  };

  /// Cell size. [Units: m] [Limits: > 0]
  Vec3 cellSize{8.0f, 3.5f, 8.0f};

  /// Brings the batches up to date with the registry and the rooms (none: one set for everything); true if they
  /// were rebuilt. `roomsChanged` says the rooms themselves changed since the last call.
  bool update(const RenderRegistry& registry, const RoomVisibility* rooms = nullptr, bool roomsChanged = false);
  const std::vector<Batch>& batches() const { return batches_; }
  /// Whether this renderer is drawn through a batch (and must not be drawn on its own).
  static bool batchable(const MeshRenderer& r);
  int rebuilds() const { return rebuilds_; }

 private:
  struct Member {
    Ref<MeshRenderer> renderer;
    unsigned long poseVersion;
    std::uint32_t meshVersion;
    const Mesh* mesh;
    int primitive;
    Material material;
  };
  bool changed(const RenderRegistry& registry);
  void rebuild(const RenderRegistry& registry, const RoomVisibility* rooms);

  std::vector<Batch> batches_;
  std::vector<Member> members_;
  unsigned long registryVersion_ = ~0ul;
  std::vector<std::shared_ptr<Mesh>> primitiveMeshes_;
  int rebuilds_ = 0;
};

}  // namespace engine
