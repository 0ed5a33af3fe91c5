#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavBuildSettings.h"

struct dtTileCacheCompressor;

namespace engine {

class NavTriangleSoup;

// Voxelises the soup one tile column at a time into tile-cache layers. The
// triangles are binned per tile up front, so workers can build different
// tiles at the same time from the same builder.
class NavTileLayerBuilder {
 public:
  struct Layer {
    unsigned char* data = nullptr;  ///< owned by the caller, freed with dtFree
    int size = 0;
  };

  NavTileLayerBuilder(const NavTriangleSoup& soup, const NavBuildSettings& settings);

  bool empty() const { return tilesX_ == 0 || tilesZ_ == 0; }
  int tilesX() const { return tilesX_; }
  int tilesZ() const { return tilesZ_; }
  const Vec3& origin() const { return origin_; }
  float tileWorldSize() const { return tileWorld_; }
  int tileSize() const { return settings_.tileSize; }
  /// Standing height, radius and climb as the voxel grid rounds them. [Units: m]
  float walkableHeight() const { return walkableHeight_ * settings_.cellHeight; }
  float walkableRadius() const { return walkableRadius_ * settings_.cellSize; }
  float walkableClimb() const { return walkableClimb_ * settings_.cellHeight; }

  /// Builds every layer of tile (tx, tz); false on a Recast failure.
  bool buildTile(int tx, int tz, dtTileCacheCompressor& compressor, std::vector<Layer>& out) const;

 private:
  void binTriangles();

  const NavTriangleSoup& soup_;
  NavBuildSettings settings_;
  std::vector<unsigned char> triangleAreas_;
  std::vector<std::vector<int>> bins_;  // triangle numbers per tile, obstacles last
  Vec3 origin_{0.0f};
  Vec3 boundsMax_{0.0f};
  int tilesX_ = 0;
  int tilesZ_ = 0;
  float tileWorld_ = 0;
  int border_ = 0;
  int walkableHeight_ = 0;
  int crawlHeight_ = 0;
  int walkableClimb_ = 0;
  int walkableRadius_ = 0;
};

}  // namespace engine
