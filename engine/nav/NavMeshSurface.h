#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/WorldService.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavDebugData.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class World;
class NavAgent;

// The world's navmesh. When a scene has loaded it builds the mesh from every
// active NavGeometry (from the disk cache when `cacheDirectory` is set and
// the geometry is unchanged); when a scene unloads the mesh goes with it. A
// scene without navigation geometry has no mesh, and then every path counts
// as possible.
class NavMeshSurface : public WorldService {
 public:
  explicit NavMeshSurface(World& world);

  /// Agent and voxel settings of the next build.
  NavBuildSettings settings;
  /// Folder for cached meshes, one file per scene; empty keeps no cache.
  std::string cacheDirectory;

  /// Builds from the NavGeometry now active in the world. False when nothing
  /// walkable came out (the world then has no mesh).
  bool Rebuild();
  void Clear();

  NavMesh& navMesh() { return mesh_; }
  const NavMesh& navMesh() const { return mesh_; }
  bool hasMesh() const { return mesh_.hasMesh(); }
  std::optional<Vec3> NearestPoint(const Vec3& p, float maxDistance) const { return mesh_.nearestPoint(p, maxDistance); }
  bool IsPathPossible(const Vec3& from, const Vec3& to) const { return mesh_.isPathPossible(from, to); }

  void registerAgent(NavAgent* agent);
  void unregisterAgent(NavAgent* agent);
  /// The polygons, the cuts in force and every enabled agent's path.
  NavDebugData DebugDump() const;

  void onSceneLoaded() override;
  void onSceneUnloading() override;

 private:
  std::string cacheFileFor(const std::string& sceneName) const;

  World& world_;
  NavMesh mesh_;
  std::vector<Ref<NavAgent>> agents_;
};

}  // namespace engine
