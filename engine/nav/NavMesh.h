#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavCutBox.h"
#include "engine/nav/NavDebugData.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class Log;
class NavTriangleSoup;

enum class NavPathStatus {
  /// The path reaches the walkable point nearest to the goal.
  Complete,
  /// The goal cannot be reached; the path ends as close to it as the mesh allows.
  Partial,
  /// No walkable point near the start or the goal.
  None,
};

// A tiled navmesh over Recast/Detour with a tile cache, so box cuts can be
// switched at run time. Queries are for the main thread; a build spreads its
// tiles over worker threads and returns when the mesh is ready.
//
// Without a mesh (never built, or built from nothing walkable) every path
// counts as possible and a path is the straight segment, which is what the
// behaviours expect of a scene without a navigation graph.
class NavMesh {
 public:
  struct Stats {
    int tilesX = 0;
    int tilesZ = 0;
    int layers = 0;
    int polygons = 0;
    bool fromCache = false;
  };

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  void setLog(Log* log) { log_ = log; }

  /// Builds from the soup; false (and no mesh) when nothing came out walkable
  /// or Recast failed. Cuts already added are applied to the new mesh.
  bool build(const NavTriangleSoup& soup, const NavBuildSettings& settings = {});
  /// As build(), but first tries `cacheFile` (written by an earlier build of
  /// the same geometry and settings) and writes it after a fresh build.
  bool build(const NavTriangleSoup& soup, const NavBuildSettings& settings, const std::string& cacheFile);
  /// Key of the disk cache: the geometry and every build setting.
  static std::uint64_t cacheKey(const NavTriangleSoup& soup, const NavBuildSettings& settings);
  void clear();

  bool hasMesh() const;
  const NavBuildSettings& settings() const { return settings_; }
  const Stats& stats() const { return stats_; }
  /// Changes whenever the walkable mesh changes (build, clear, refreshed cuts).
  unsigned version() const { return version_; }

  /// Adds a cut and returns its handle (> 0). Takes effect at refresh().
  int addCut(const NavCutBox& box);
  /// Moves or resizes a cut; an empty box keeps the handle but cuts nothing.
  void setCut(int handle, const NavCutBox& box);
  void removeCut(int handle);
  /// Runs the tile cache until every cut change is in the mesh, so a query
  /// right after sees it. False if the tile cache failed.
  bool refresh();
  bool refreshPending() const { return dirty_; }
  std::vector<NavCutBox> cuts() const;

  /// The walkable point nearest to `p`, if one lies less than `maxDistance`
  /// (straight line) from it. Nothing without a mesh.
  std::optional<Vec3> nearestPoint(const Vec3& p, float maxDistance) const;
  /// Whether a complete path joins the walkable points nearest to the two
  /// positions; always true without a mesh.
  bool isPathPossible(const Vec3& from, const Vec3& to) const;
  /// The corners of the path from the walkable point nearest to `from`
  /// toward the one nearest to `to`, both ends included.
  NavPathStatus findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  /// Slides a walker from `from` toward `to` over the walkable surface,
  /// stopping at the mesh's edges; `result` is the reached point at the
  /// surface's height. False without a mesh or far from it.
  bool moveAlongSurface(const Vec3& from, const Vec3& to, Vec3& result) const;

  /// Appends the walkable polygons and the cuts in force.
  void debugDump(NavDebugData& out) const;

  /// The Detour objects, for tools and benchmarks that need the raw calls.
  const dtNavMesh* detourMesh() const;
  dtNavMeshQuery* detourQuery() const;
  const dtQueryFilter* detourFilter() const;

 private:
  struct Impl;
  struct Cut {
    NavCutBox box;
    unsigned obstacle = 0;  // tile-cache obstacle ref, 0 when none
    bool live = false;
    bool checked = false;  // tile coverage looked at after its first refresh
  };

  bool buildFresh(const NavTriangleSoup& soup);
  bool readCache(const std::string& file, std::uint64_t key);
  bool writeCache(const std::string& file, std::uint64_t key) const;
  bool initDetour(const void* cacheParams, const void* meshParams);
  void reapplyCuts();
  void placeObstacle(Cut& cut);
  void warn(const std::string& text) const;

  std::unique_ptr<Impl> impl_;
  NavBuildSettings settings_;
  Stats stats_;
  std::vector<Cut> cuts_;  // handle = index + 1
  unsigned version_ = 0;
  bool dirty_ = false;
  Log* log_ = nullptr;
};

}  // namespace engine
