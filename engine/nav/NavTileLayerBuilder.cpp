/*
 * Turns the triangle soup into tile-cache layers, one tile per call. The constructor converts the
 * settings to whole cells, lays a tile grid over the soup's bounds, marks each triangle walkable,
 * crawl or blocking, and sorts the triangles into per-tile bins. buildTile then rasterises one bin
 * into voxels, filters out places without footing or headroom, shrinks the rest by the agent
 * radius and splits overlapping floors into layers. It only reads the members, but the soup is
 * held by reference and must outlive the builder unchanged.
 */
#include "engine/nav/NavTileLayerBuilder.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/nav/NavPolyFlags.h"
#include "engine/nav/NavTriangleSoup.h"

namespace engine {

namespace {

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Rounds a length to cells, forgiving float noise such as 0.35 / 0.07 = 5.0000005.
int toCells(float length, float cell, bool roundUp) {
  const float cells = length / cell;
  // Rounding up, 5.0000005 stays 5 instead of becoming 6, while 5.01 still gives 6. Rounding down,
  // 4.9995 counts as 5.
  return roundUp ? static_cast<int>(std::ceil(cells - 1e-3f)) : static_cast<int>(std::floor(cells + 1e-3f));
}

// Recast's own low-height filter with one clearance for every span; here a
// crawl floor only needs the crawl clearance, everything else the standing one.
void filterLowSpans(rcHeightfield& solid, int walkableHeight, int crawlHeight) {
  constexpr int kMaxHeight = 0xffff;
  for (int i = 0; i < solid.width * solid.height; ++i) {
    for (rcSpan* s = solid.spans[i]; s; s = s->next) {
      const int bottom = static_cast<int>(s->smax);
      const int top = s->next ? static_cast<int>(s->next->smin) : kMaxHeight;
      const int need = s->area == navpoly::kAreaCrawl ? crawlHeight : walkableHeight;
      // Only the area is cleared; the span stays in its column and still limits the headroom of
      // the one below. With needs of 26 and 12 cells, a gap of 15 keeps a crawl floor and rejects
      // any other.
      if (top - bottom < need) s->area = RC_NULL_AREA;
    }
  }
}

}  // namespace

NavTileLayerBuilder::NavTileLayerBuilder(const NavTriangleSoup& soup, const NavBuildSettings& settings)
    : soup_(soup), settings_(settings) {
  // Returning here leaves both tile counts at zero, so empty() is true and buildTile refuses every
  // tile. It also keeps the divisions below from meeting a zero cell size.
  if (soup.empty() || settings.cellSize <= 0 || settings.cellHeight <= 0) return;
  const float cs = settings.cellSize;
  const float ch = settings.cellHeight;
  // Clearances and radius round up while the climb rounds down, so rounding errs toward keeping
  // the agent out of tight places.
  walkableHeight_ = std::max(3, toCells(settings.agentHeight, ch, true));
  // The crawl clearance is capped at the standing one because buildTile uses it as the looser
  // limit in its shared filters.
  crawlHeight_ = std::clamp(toCells(settings.crawlHeight, ch, true), 3, walkableHeight_);
  walkableClimb_ = std::max(0, toCells(settings.agentClimb, ch, false));
  walkableRadius_ = std::max(0, toCells(settings.agentRadius, cs, true));
  // Erosion also eats inward from the outer edge of the voxel grid. A border wider than the radius
  // keeps that loss outside the tile proper.
  border_ = walkableRadius_ + 3;
  // Tile plus both borders must stay within 255 cells, as layer sizes are stored in unsigned
  // chars. A radius of 5 cells gives a border of 8 and a largest tile of 239.
  const int tileSize = std::clamp(settings.tileSize, 16, 255 - 2 * border_);
  settings_.tileSize = tileSize;
  tileWorld_ = tileSize * cs;

  soup.bounds(origin_, boundsMax_);
  // Headroom above the highest surface, so its spans have open sky above.
  boundsMax_.y += settings.agentHeight;
  // A partly covered tile counts as a whole one: 20.5 m over 4.8 m tiles gives 5. The minimum of 1
  // covers geometry with no extent along an axis.
  tilesX_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.x - origin_.x) / tileWorld_)));
  tilesZ_ = std::max(1, static_cast<int>(std::ceil((boundsMax_.z - origin_.z) / tileWorld_)));

  // Slope is judged on |normal.y| so that a surface counts whichever way it is wound.
  const float slopeCos = std::cos(std::clamp(settings.maxSlope, 0.0f, 90.0f) * math::kDeg2Rad);
  const auto& v = soup.vertices();
  const auto& idx = soup.indices();
  triangleAreas_.resize(soup.triangleCount());
  for (int t = 0; t < soup.triangleCount(); ++t) {
    const NavArea kind = soup.areas()[t];
    if (kind == NavArea::Obstacle) {
      // Null-area triangles are still binned and rasterised, so they block space without offering
      // a floor.
      triangleAreas_[t] = RC_NULL_AREA;
      continue;
    }
    const Vec3 a(v[idx[t * 3] * 3], v[idx[t * 3] * 3 + 1], v[idx[t * 3] * 3 + 2]);
    const Vec3 b(v[idx[t * 3 + 1] * 3], v[idx[t * 3 + 1] * 3 + 1], v[idx[t * 3 + 1] * 3 + 2]);
    const Vec3 c(v[idx[t * 3 + 2] * 3], v[idx[t * 3 + 2] * 3 + 1], v[idx[t * 3 + 2] * 3 + 2]);
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no normal and counts as not flat, which also avoids dividing by
    // zero. With a 45 degree limit the threshold is about 0.707, so a 30 degree ramp at 0.866
    // passes.
    const bool flat = len > 0 && std::fabs(n.y) / len > slopeCos;
    triangleAreas_[t] = !flat ? RC_NULL_AREA : (kind == NavArea::Crawl ? navpoly::kAreaCrawl : navpoly::kAreaWalk);
  }
  binTriangles();
}

void NavTileLayerBuilder::binTriangles() {
  bins_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
  const auto& v = soup_.vertices();
  const auto& idx = soup_.indices();
  const float margin = border_ * settings_.cellSize;
  // Obstacles go into the bins after the walkable surfaces: Recast merges a
  // span's area with the one below it, and a floor rasterised after a box
  // standing on it would make the box's top walkable.
  for (int pass = 0; pass < 2; ++pass) {
    for (int t = 0; t < soup_.triangleCount(); ++t) {
      const bool obstacle = soup_.areas()[t] == NavArea::Obstacle;
      if (obstacle != (pass == 1)) continue;
      float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
      for (int k = 0; k < 3; ++k) {
        const int vi = idx[t * 3 + k];
        minX = std::min(minX, v[vi * 3]);
        maxX = std::max(maxX, v[vi * 3]);
        minZ = std::min(minZ, v[vi * 3 + 2]);
        maxZ = std::max(maxZ, v[vi * 3 + 2]);
      }
      // The margin puts a triangle into each tile whose border it may touch. With 4.8 m tiles and
      // a 0.8 m border, one spanning 4.2 to 4.6 m from the origin lands in tiles 0 and 1.
      const int x0 = std::clamp(static_cast<int>(std::floor((minX - margin - origin_.x) / tileWorld_)), 0, tilesX_ - 1);
      const int x1 = std::clamp(static_cast<int>(std::floor((maxX + margin - origin_.x) / tileWorld_)), 0, tilesX_ - 1);
      const int z0 = std::clamp(static_cast<int>(std::floor((minZ - margin - origin_.z) / tileWorld_)), 0, tilesZ_ - 1);
      const int z1 = std::clamp(static_cast<int>(std::floor((maxZ + margin - origin_.z) / tileWorld_)), 0, tilesZ_ - 1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) bins_[static_cast<size_t>(z) * tilesX_ + x].push_back(t);
    }
  }
}

// The output list is emptied without freeing its data, so the caller must have taken over the
// layers of an earlier call.
bool NavTileLayerBuilder::buildTile(int tx, int tz, dtTileCacheCompressor& compressor, std::vector<Layer>& out) const {
  out.clear();
  if (tx < 0 || tz < 0 || tx >= tilesX_ || tz >= tilesZ_) return false;
  const std::vector<int>& bin = bins_[static_cast<size_t>(tz) * tilesX_ + tx];
  // A tile without triangles is a success with no layers, not a failure.
  if (bin.empty()) return true;

  rcContext ctx(false);
  const float cs = settings_.cellSize;
  const float ch = settings_.cellHeight;
  const int tileSize = settings_.tileSize;
  const int size = tileSize + border_ * 2;
  // Every tile starts at the same lowest height, so voxel heights line up between neighbours. With
  // 48 cells of 0.1 m and a border of 8, tile 1 covers 4.0 to 10.4 m from the origin, which is 64
  // cells.
  float bmin[3] = {origin_.x + tx * tileWorld_ - border_ * cs, origin_.y, origin_.z + tz * tileWorld_ - border_ * cs};
  float bmax[3] = {origin_.x + (tx + 1) * tileWorld_ + border_ * cs, boundsMax_.y,
                   origin_.z + (tz + 1) * tileWorld_ + border_ * cs};

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, cs, ch)) return false;

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(bin.size() * 3);
  areas.reserve(bin.size());
  const auto& idx = soup_.indices();
  for (int t : bin) {
    tris.push_back(idx[t * 3]);
    tris.push_back(idx[t * 3 + 1]);
    tris.push_back(idx[t * 3 + 2]);
    areas.push_back(triangleAreas_[t]);
  }
  if (!rcRasterizeTriangles(&ctx, soup_.vertices().data(), soup_.vertexCount(), tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, walkableClimb_))
    return false;

  // This can make a blocked span walkable again when it lies within a climb of a walkable one
  // below, such as a kerb. It therefore runs before the filters that may still reject that span.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb_, *solid);
  // Ledges are judged against every neighbour something can stand on,
  // crawl spaces included, hence the crawl clearance here.
  rcFilterLedgeSpans(&ctx, crawlHeight_, walkableClimb_, *solid);
  filterLowSpans(*solid, walkableHeight_, crawlHeight_);

  // Low spans that are not crawl floors are already gone, so linking with the
  // crawl clearance only lets crawl floors join their neighbours.
  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, crawlHeight_, walkableClimb_, *solid, *chf)) return false;
  // The compact field has its own copy of the spans, so the voxel grid can be released early to
  // lower peak memory.
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, walkableRadius_, *chf)) return false;

  std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
  if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, border_, walkableHeight_, *lset)) return false;

  for (int i = 0; i < lset->nlayers && i < 255; ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // Detour's tile y is the second ground axis, so it takes tz here, and miny and maxy below also
    // run along world z.
    header.ty = tz;
    header.tlayer = i;
    for (int k = 0; k < 3; ++k) {
      header.bmin[k] = layer.bmin[k];
      header.bmax[k] = layer.bmax[k];
    }
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    Layer built;
    const dtStatus status =
        dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &built.data, &built.size);
    if (dtStatusFailed(status)) {
      // The caller gets an empty list on failure, so the layers finished so far have to be freed
      // here.
      for (Layer& l : out) dtFree(l.data);
      out.clear();
      return false;
    }
    out.push_back(built);
  }
  return true;
}

}  // namespace engine
