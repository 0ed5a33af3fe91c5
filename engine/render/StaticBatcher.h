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

// Merges renderers marked static into one mesh per cell of space and
// material, in world coordinates, so a school of a thousand boxes costs a
// few hundred draws at most. Cells are small enough that each batch still
// gets its own nearby lights. Batches are rebuilt when a static renderer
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
  };

  /// Cell size. [Units: m] [Limits: > 0]
  Vec3 cellSize{8.0f, 3.5f, 8.0f};

  /// Brings the batches up to date with the registry; true if they were rebuilt.
  bool update(const RenderRegistry& registry);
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
  void rebuild(const RenderRegistry& registry);

  std::vector<Batch> batches_;
  std::vector<Member> members_;
  unsigned long registryVersion_ = ~0ul;
  std::vector<std::shared_ptr<Mesh>> primitiveMeshes_;
  int rebuilds_ = 0;
};

}  // namespace engine
