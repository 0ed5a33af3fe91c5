/*
 * Builds a tiled navigation mesh from triangles, or loads its tile layers from a cache file, and
 * answers nearest-point, path and movement queries on it. Both ways fill Detour's tile cache, from
 * which the mesh tiles are then made. Cuts outlive the mesh: cuts_ keeps their boxes, and each
 * build places them again as obstacles. Changing a cut normally only queues work; refresh()
 * carries it out and raises version_, which makes the island numbers stale. Queries share the
 * scratch buffers and search state in Impl, so even the const ones must not run at the same time.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshProcess.h"
#include "engine/nav/NavPolyFlags.h"
#include "engine/nav/NavRawCompressor.h"
#include "engine/nav/NavTileLayerBuilder.h"
#include "engine/nav/NavTriangleSoup.h"

namespace engine {

namespace {

// A longer route is cut off at this many polygons; it then does not end at the goal polygon, so
// route() reports it as incomplete.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// Each tile rebuild is one update() step; a cap keeps a broken tile cache
// from spinning forever.
constexpr int kMaxUpdateSteps = 1 << 20;

constexpr char kCacheMagic[4] = {'G', 'N', 'A', 'V'};
// Stored in the file header and mixed into the key, so raising it makes readCache() refuse older
// files and the mesh is built afresh.
constexpr std::uint32_t kCacheVersion = 1;

// Smallest power of two that is not below v: 5 gives 8, 8 stays 8 and 0 gives 1.
unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds up, so it gives the bits needed to number v things: 5 and 8 both give 3, 1 gives 0.
int ilog2(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

}  // namespace

struct NavMesh::Impl {
  // The tile cache keeps pointers to the allocator, compressor and process below, so they must
  // outlive it. They do, because the destructor frees the cache before the members are destroyed.
  NavRawCompressor compressor;
  dtTileCacheAlloc alloc;
  NavMeshProcess process;
  dtTileCache* cache = nullptr;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int tilesX = 0;
  int tilesZ = 0;
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
  std::vector<float> straight = std::vector<float>(kMaxCorners * 3);
  // Connected pieces of the mesh: path-possible is a comparison of island
  // numbers, as in a graph package, instead of a search that explores the
  // whole mesh whenever the goal is unreachable.
  std::vector<int> tileBase;
  // One entry per polygon, indexed by polyIndex(). While buildIslands() runs, an entry points
  // towards its root; afterwards it holds the root itself, so two polygons are connected when
  // their entries are equal.
  std::vector<int> island;
  unsigned islandVersion = 0;
  bool islandsValid = false;

  ~Impl() { reset(); }

  void reset() {
    // Detour's free functions accept null, so this also works on an empty Impl or after a set-up
    // that stopped half way.
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    tilesX = tilesZ = 0;
    islandsValid = false;
  }

  // Flattens a reference into one running number using the bases from buildIslands(). If the first
  // two tiles hold 3 and 5 polygons, polygon 2 of the third gets 8 + 2 = 10. The bases must belong
  // to the current mesh version, or the number points at another polygon.
  int polyIndex(dtPolyRef ref) const {
    unsigned salt = 0, tileIndex = 0, poly = 0;
    mesh->decodePolyId(ref, salt, tileIndex, poly);
    return tileBase[tileIndex] + static_cast<int>(poly);
  }

  // A union-find over the polygon links: each polygon starts as its own root, each link joins two
  // roots, and a last pass writes the final root into every entry.
  void buildIslands(unsigned version) {
    const dtNavMesh& m = *mesh;
    tileBase.assign(static_cast<size_t>(m.getMaxTiles()), 0);
    int total = 0;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
      tileBase[t] = total;
      const dtMeshTile* tile = m.getTile(t);
      if (tile && tile->header) total += tile->header->polyCount;
    }
    island.resize(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) island[i] = i;
    // Each step hangs i on its grandparent, which shortens later lookups. In the chain 0, 1, 2, 3
    // with root 3, looking up 0 hangs it on 2 and then returns 3.
    auto find = [this](int i) {
      while (island[i] != i) i = island[i] = island[island[i]];
      return i;
    };
    for (int t = 0; t < m.getMaxTiles(); ++t) {
      const dtMeshTile* tile = m.getTile(t);
      if (!tile || !tile->header) continue;
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        // Links lead to neighbours in the same tile and across tile borders, so an island can span
        // many tiles.
        for (unsigned k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
          const int a = find(tileBase[t] + p);
          const int b = find(polyIndex(tile->links[k].ref));
          if (a != b) island[a] = b;
        }
      }
    }
    for (int i = 0; i < total; ++i) island[i] = find(i);
    islandVersion = version;
    islandsValid = true;
  }

  bool locate(const Vec3& p, const Vec3& extents, dtPolyRef& ref, float* nearest) const {
    const float pos[3] = {p.x, p.y, p.z};
    const float ext[3] = {extents.x, extents.y, extents.z};
    ref = 0;
    const dtStatus status = query->findNearestPoly(pos, ext, &filter, &ref, nearest);
    // Detour reports success even when no polygon lies in the search box and then leaves the
    // reference at 0, so both are tested.
    return dtStatusSucceed(status) && ref != 0;
  }

  // Polygon route between the two nearest points; true when it reaches the goal.
  bool route(const Vec3& from, const Vec3& to, const Vec3& extents, float* start, float* goal, int& count,
             bool& found) {
    count = 0;
    found = false;
    dtPolyRef startRef = 0, goalRef = 0;
    if (!locate(from, extents, startRef, start) || !locate(to, extents, goalRef, goal)) return false;
    const dtStatus status =
        query->findPath(startRef, goalRef, start, goal, &filter, path.data(), &count, static_cast<int>(path.size()));
    if (dtStatusFailed(status) || count == 0) return false;
    found = true;
    // When the goal cannot be reached, Detour still succeeds and returns a route to the polygon it
    // got closest with. The caller tells the cases apart by this result together with found.
    return (status & DT_PARTIAL_RESULT) == 0 && path[count - 1] == goalRef;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

void NavMesh::warn(const std::string& text) const {
  if (log_) log_->warning(text);
}

bool NavMesh::hasMesh() const { return impl_->mesh != nullptr; }

void NavMesh::clear() {
  impl_->reset();
  stats_ = {};
  // Obstacle references belong to the tile cache just freed. The boxes and live flags stay, so
  // reapplyCuts() can place the cuts in the next mesh.
  for (Cut& cut : cuts_) cut.obstacle = 0;
  dirty_ = false;
  ++version_;
}

// Mixes the hash of the triangles with the bits of each setting that shapes the stored tiles.
// crawlCost, maxSearchNodes and buildThreads are absent because they act on the search or the
// build speed, not on the tiles. A new setting that changes the tiles must join this list, or a
// file built with the old value would still match.
std::uint64_t NavMesh::cacheKey(const NavTriangleSoup& soup, const NavBuildSettings& s) {
  std::uint64_t h = soup.hash();
  const float values[] = {s.agentHeight,
                          s.agentRadius,
                          s.agentClimb,
                          s.maxSlope,
                          s.crawlHeight,
                          s.cellSize,
                          s.cellHeight,
                          static_cast<float>(s.tileSize),
                          s.maxSimplificationError,
                          static_cast<float>(s.maxCuts)};
  for (float v : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h ^ kCacheVersion;
}

bool NavMesh::build(const NavTriangleSoup& soup, const NavBuildSettings& settings) {
  clear();
  settings_ = settings;
  const bool ok = buildFresh(soup);
  if (!ok) impl_->reset();
  // Also runs after a failed build: without a tile cache the cuts stay unplaced but live, waiting
  // for the next build.
  reapplyCuts();
  return ok;
}

bool NavMesh::build(const NavTriangleSoup& soup, const NavBuildSettings& settings, const std::string& cacheFile) {
  if (cacheFile.empty()) return build(soup, settings);
  clear();
  settings_ = settings;
  const std::uint64_t key = cacheKey(soup, settings);
  if (readCache(cacheFile, key)) {
    reapplyCuts();
    return true;
  }
  // A read can fail after some tiles were already added, so the fresh build starts from nothing.
  impl_->reset();
  stats_ = {};
  const bool ok = buildFresh(soup);
  if (ok) {
    // A failed write only brings a warning, since the mesh in memory is complete and only a later
    // load would lose time.
    if (!writeCache(cacheFile, key)) warn("Navmesh cache could not be written: " + cacheFile);
  } else {
    impl_->reset();
  }
  reapplyCuts();
  return ok;
}

// The pointers must be a dtTileCacheParams and a dtNavMeshParams; the compiler cannot check this
// through void. settings_ must already be set, as the node count and crawl cost come from it. On
// false, part of the objects may exist, and build() resets them.
bool NavMesh::initDetour(const void* cacheParams, const void* meshParams) {
  Impl& m = *impl_;
  m.reset();
  m.cache = dtAllocTileCache();
  m.mesh = dtAllocNavMesh();
  m.query = dtAllocNavMeshQuery();
  if (!m.cache || !m.mesh || !m.query) return false;
  if (dtStatusFailed(m.cache->init(static_cast<const dtTileCacheParams*>(cacheParams), &m.alloc, &m.compressor,
                                   &m.process)))
    return false;
  if (dtStatusFailed(m.mesh->init(static_cast<const dtNavMeshParams*>(meshParams)))) return false;
  // Detour's default node index has 16 bits and its query refuses more than 65535 nodes; a setting
  // of 0 becomes 64.
  const int nodes = std::clamp(settings_.maxSearchNodes, 64, 65535);
  if (dtStatusFailed(m.query->init(m.mesh, nodes))) return false;
  m.filter.setIncludeFlags(navpoly::kFlagWalk);
  m.filter.setExcludeFlags(0);
  m.filter.setAreaCost(navpoly::kAreaWalk, 1.0f);
  // The search estimates the remaining cost by plain distance, which holds only while no area
  // costs less than 1 per unit, so a crawlCost of 0.5 counts as 1.
  m.filter.setAreaCost(navpoly::kAreaCrawl, std::max(1.0f, settings_.crawlCost));
  return true;
}

bool NavMesh::buildFresh(const NavTriangleSoup& soup) {
  NavTileLayerBuilder builder(soup, settings_);
  if (builder.empty()) return false;
  const int tileCount = builder.tilesX() * builder.tilesZ();

  std::vector<std::vector<NavTileLayerBuilder::Layer>> results(static_cast<size_t>(tileCount));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  // Workers draw tile numbers from one shared counter and write only to their own tile's entry in
  // results, so no lock is needed. With 3 tiles along x, number 7 is x 1, z 2. After a failure the
  // others stop before their next tile.
  auto work = [&]() {
    NavRawCompressor compressor;
    for (int i = next++; i < tileCount && !failed; i = next++) {
      if (!builder.buildTile(i % builder.tilesX(), i / builder.tilesX(), compressor, results[i])) failed = true;
    }
  };
  int threads = settings_.buildThreads > 0 ? settings_.buildThreads
                                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::clamp(threads, 1, tileCount);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  int layers = 0;
  for (const auto& r : results) layers += static_cast<int>(r.size());
  // Layer data is owned here until the tile cache takes it over, so each early exit from here on
  // has to call this.
  auto freeAll = [&]() {
    for (auto& r : results)
      for (auto& l : r) dtFree(l.data);
  };
  if (failed || layers == 0) {
    if (failed) warn("Navmesh build failed in Recast");
    freeAll();
    return false;
  }

  dtTileCacheParams tcp{};
  const Vec3& orig = builder.origin();
  tcp.orig[0] = orig.x;
  tcp.orig[1] = orig.y;
  tcp.orig[2] = orig.z;
  tcp.cs = settings_.cellSize;
  tcp.ch = settings_.cellHeight;
  tcp.width = builder.tileSize();
  tcp.height = builder.tileSize();
  tcp.walkableHeight = builder.walkableHeight();
  tcp.walkableRadius = builder.walkableRadius();
  tcp.walkableClimb = builder.walkableClimb();
  tcp.maxSimplificationError = settings_.maxSimplificationError;
  // A power of two uses the tile bits of a polygon reference fully: 5 layers reserve 8 tiles.
  tcp.maxTiles = static_cast<int>(nextPow2(static_cast<unsigned>(layers)));
  tcp.maxObstacles = std::max(1, settings_.maxCuts);

  dtNavMeshParams nmp{};
  std::memcpy(nmp.orig, tcp.orig, sizeof(nmp.orig));
  nmp.tileWidth = builder.tileWorldSize();
  nmp.tileHeight = builder.tileWorldSize();
  nmp.maxTiles = tcp.maxTiles;
  // Detour packs salt, tile and polygon into 32 bits and wants 10 bits of salt.
  const int polyBits = std::min(16, 22 - ilog2(static_cast<unsigned>(nmp.maxTiles)));
  // With 8 tiles, 3 bits go to the tile and the remaining 19 are capped at 16, giving 65536
  // polygons per tile. With 32768 tiles, 15 bits leave only 7, and the build is refused.
  if (polyBits < 8) {
    warn("Navmesh has too many tiles for 32-bit polygon references; raise the tile size");
    freeAll();
    return false;
  }
  nmp.maxPolys = 1 << polyBits;

  if (!initDetour(&tcp, &nmp)) {
    warn("Navmesh could not be set up in Detour");
    freeAll();
    return false;
  }
  Impl& m = *impl_;
  m.tilesX = builder.tilesX();
  m.tilesZ = builder.tilesZ();
  for (auto& r : results) {
    for (auto& l : r) {
      // With this flag the tile cache owns and later frees the data, but only if it accepts the
      // tile; refused data is still ours to free.
      if (dtStatusFailed(m.cache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(l.data);
      l.data = nullptr;
    }
  }
  // Building a column handles all its layers at once, so this waits until every layer has been
  // added.
  for (int z = 0; z < m.tilesZ; ++z)
    for (int x = 0; x < m.tilesX; ++x)
      if (!results[static_cast<size_t>(z) * m.tilesX + x].empty()) m.cache->buildNavMeshTilesAt(x, z, m.mesh);

  stats_.tilesX = m.tilesX;
  stats_.tilesZ = m.tilesZ;
  stats_.layers = layers;
  stats_.fromCache = false;
  // Counted before the caller reapplies the cuts, so the figure describes the uncut mesh.
  NavDebugData dump;
  debugDump(dump);
  stats_.polygons = static_cast<int>(dump.polygons.size());
  return true;
}

// Writes magic, version and struct sizes, key, both parameter structs, grid, layer count, and then
// size and bytes per layer. readCache() reads in exactly this order, so the two must change
// together, along with kCacheVersion.
bool NavMesh::writeCache(const std::string& file, std::uint64_t key) const {
  const Impl& m = *impl_;
  if (!m.cache) return false;
  // Writing under a side name and renaming only once the stream is closed means a write that stops
  // half way leaves the previous cache file as it was.
  const std::string temp = file + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::uint32_t sizes[3] = {kCacheVersion, static_cast<std::uint32_t>(sizeof(dtTileCacheParams)),
                                    static_cast<std::uint32_t>(sizeof(dtNavMeshParams))};
    out.write(kCacheMagic, sizeof(kCacheMagic));
    out.write(reinterpret_cast<const char*>(sizes), sizeof(sizes));
    out.write(reinterpret_cast<const char*>(&key), sizeof(key));
    out.write(reinterpret_cast<const char*>(m.cache->getParams()), sizeof(dtTileCacheParams));
    out.write(reinterpret_cast<const char*>(m.mesh->getParams()), sizeof(dtNavMeshParams));
    const std::int32_t grid[2] = {m.tilesX, m.tilesZ};
    out.write(reinterpret_cast<const char*>(grid), sizeof(grid));
    std::int32_t count = 0;
    // Unused slots have no header. This count must skip the same slots as the writing loop below,
    // or the reader would expect a different number of layers.
    for (int i = 0; i < m.cache->getTileCount(); ++i)
      if (m.cache->getTile(i)->header) ++count;
    out.write(reinterpret_cast<const char*>(&count), sizeof(count));
    for (int i = 0; i < m.cache->getTileCount(); ++i) {
      const dtCompressedTile* tile = m.cache->getTile(i);
      if (!tile->header) continue;
      const std::int32_t size = tile->dataSize;
      out.write(reinterpret_cast<const char*>(&size), sizeof(size));
      out.write(reinterpret_cast<const char*>(tile->data), size);
    }
    if (!out.good()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// Gives up at the first thing that does not fit, possibly with tiles already added; build() then
// resets everything. stats_ is filled only at the end, on success.
bool NavMesh::readCache(const std::string& file, std::uint64_t key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  char magic[4];
  std::uint32_t sizes[3];
  std::uint64_t storedKey = 0;
  in.read(magic, sizeof(magic));
  in.read(reinterpret_cast<char*>(sizes), sizeof(sizes));
  in.read(reinterpret_cast<char*>(&storedKey), sizeof(storedKey));
  // The struct sizes are compared before the structs are read as raw bytes, so a file written with
  // a different Detour layout is refused.
  if (!in || std::memcmp(magic, kCacheMagic, sizeof(magic)) != 0 || sizes[0] != kCacheVersion ||
      sizes[1] != sizeof(dtTileCacheParams) || sizes[2] != sizeof(dtNavMeshParams) || storedKey != key)
    return false;
  dtTileCacheParams tcp{};
  dtNavMeshParams nmp{};
  std::int32_t grid[2] = {0, 0};
  std::int32_t count = 0;
  in.read(reinterpret_cast<char*>(&tcp), sizeof(tcp));
  in.read(reinterpret_cast<char*>(&nmp), sizeof(nmp));
  in.read(reinterpret_cast<char*>(grid), sizeof(grid));
  in.read(reinterpret_cast<char*>(&count), sizeof(count));
  // More layers than maxTiles could not fit in the tile cache that is set up from these same
  // parameters.
  if (!in || grid[0] <= 0 || grid[1] <= 0 || count <= 0 || count > tcp.maxTiles) return false;
  if (!initDetour(&tcp, &nmp)) return false;
  Impl& m = *impl_;
  m.tilesX = grid[0];
  m.tilesZ = grid[1];
  std::vector<char> built(static_cast<size_t>(grid[0]) * grid[1], 0);
  for (int i = 0; i < count; ++i) {
    std::int32_t size = 0;
    in.read(reinterpret_cast<char*>(&size), sizeof(size));
    // The lower bound lets the header be read from the data below; the upper one, 64 MiB, keeps a
    // damaged size from asking for a huge allocation.
    if (!in || size < static_cast<std::int32_t>(sizeof(dtTileCacheLayerHeader)) || size > (64 << 20)) return false;
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    if (!data) return false;
    in.read(reinterpret_cast<char*>(data), size);
    const auto* header = reinterpret_cast<const dtTileCacheLayerHeader*>(data);
    // The tile position is checked first because it indexes built. addTile() comes last in the
    // chain, so on any failure the data is still ours and is freed here. On success the cache
    // keeps this same block, so header stays readable.
    if (!in || header->magic != DT_TILECACHE_MAGIC || header->tx < 0 || header->ty < 0 || header->tx >= grid[0] ||
        header->ty >= grid[1] || dtStatusFailed(m.cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      return false;
    }
    built[static_cast<size_t>(header->ty) * grid[0] + header->tx] = 1;
  }
  for (int z = 0; z < m.tilesZ; ++z)
    for (int x = 0; x < m.tilesX; ++x)
      if (built[static_cast<size_t>(z) * m.tilesX + x]) m.cache->buildNavMeshTilesAt(x, z, m.mesh);
  stats_.tilesX = m.tilesX;
  stats_.tilesZ = m.tilesZ;
  stats_.layers = count;
  stats_.fromCache = true;
  NavDebugData dump;
  debugDump(dump);
  stats_.polygons = static_cast<int>(dump.polygons.size());
  return true;
}

void NavMesh::placeObstacle(Cut& cut) {
  cut.obstacle = 0;
  cut.checked = false;
  Impl& m = *impl_;
  // Without a mesh, or for a removed or empty cut, the obstacle stays 0. A live cut is tried again
  // after the next build.
  if (!m.cache || !cut.live || cut.box.empty()) return;
  const float center[3] = {cut.box.center.x, cut.box.center.y, cut.box.center.z};
  const float half[3] = {cut.box.halfExtents.x, cut.box.halfExtents.y, cut.box.halfExtents.z};
  dtObstacleRef ref = 0;
  dtStatus status = m.cache->addBoxObstacle(center, half, cut.box.yawDegrees * math::kDeg2Rad, &ref);
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    // The request queue is full: apply what is queued and try again.
    refresh();
    status = m.cache->addBoxObstacle(center, half, cut.box.yawDegrees * math::kDeg2Rad, &ref);
  }
  if (dtStatusFailed(status)) {
    warn("Navmesh cut could not be added (too many cuts?)");
    return;
  }
  cut.obstacle = ref;
  dirty_ = true;
}

void NavMesh::reapplyCuts() {
  for (Cut& cut : cuts_) placeObstacle(cut);
  refresh();
}

int NavMesh::addCut(const NavCutBox& box) {
  // Removed cuts leave their slot for the next one, so handles stay small
  // over many scene loads.
  auto slot = std::find_if(cuts_.begin(), cuts_.end(), [](const Cut& c) { return !c.live; });
  if (slot == cuts_.end()) slot = cuts_.insert(cuts_.end(), Cut{});
  *slot = Cut{};
  slot->box = box;
  slot->live = true;
  placeObstacle(*slot);
  // Handles are the index plus one, so the first slot gives 1 and 0 stays free to mean no cut, as
  // NavCut uses it. Placing the obstacle does not resize cuts_, so slot is still valid.
  return static_cast<int>(slot - cuts_.begin()) + 1;
}

void NavMesh::setCut(int handle, const NavCutBox& box) {
  if (handle <= 0 || handle > static_cast<int>(cuts_.size()) || !cuts_[handle - 1].live) return;
  Cut& cut = cuts_[handle - 1];
  if (cut.box.center == box.center && cut.box.halfExtents == box.halfExtents && cut.box.yawDegrees == box.yawDegrees)
    return;
  // A placed obstacle cannot be moved, so it is removed and requested anew. removeCut() clears
  // live, which is why it is set again; slot and handle stay the same.
  removeCut(handle);
  cut.live = true;
  cut.box = box;
  placeObstacle(cut);
}

void NavMesh::removeCut(int handle) {
  if (handle <= 0 || handle > static_cast<int>(cuts_.size())) return;
  Cut& cut = cuts_[handle - 1];
  Impl& m = *impl_;
  // A cut that was never placed or is already removed has obstacle 0, so removing it again queues
  // nothing.
  if (cut.obstacle && m.cache) {
    dtStatus status = m.cache->removeObstacle(cut.obstacle);
    if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
      refresh();
      status = m.cache->removeObstacle(cut.obstacle);
    }
    if (dtStatusFailed(status)) warn("Navmesh cut could not be removed");
    dirty_ = true;
  }
  cut.obstacle = 0;
  cut.live = false;
}

bool NavMesh::refresh() {
  Impl& m = *impl_;
  if (!m.cache) {
    dirty_ = false;
    return true;
  }
  // Calling this with nothing queued is cheap and keeps version_, so the islands stay valid.
  if (!dirty_) return true;
  bool upToDate = false;
  bool ok = true;
  for (int step = 0; step < kMaxUpdateSteps && !upToDate; ++step) {
    if (dtStatusFailed(m.cache->update(0.0f, m.mesh, &upToDate))) {
      ok = false;
      break;
    }
  }
  if (!upToDate) ok = false;
  if (!ok) warn("Navmesh cuts could not be brought up to date");
  for (Cut& cut : cuts_) {
    // The count of touched tiles is known only after the updates above, so the check comes here,
    // once per placement.
    if (!cut.obstacle || cut.checked) continue;
    cut.checked = true;
    const dtTileCacheObstacle* ob = m.cache->getObstacleByRef(cut.obstacle);
    // Detour rebuilds at most this many tile layers per obstacle; the rest
    // would stay uncut without a word.
    if (ob && ob->ntouched >= DT_MAX_TOUCHED_TILES) warn("Navmesh cut spans too many tiles; part of it may not apply");
  }
  dirty_ = false;
  // Raised even after a failure, because some tiles may already have been rebuilt and the old
  // island numbers would no longer fit them.
  ++version_;
  return ok;
}

std::vector<NavCutBox> NavMesh::cuts() const {
  std::vector<NavCutBox> out;
  for (const Cut& cut : cuts_)
    if (cut.live && !cut.box.empty()) out.push_back(cut.box);
  return out;
}

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p, float maxDistance) const {
  // The negated test also turns away a NaN distance.
  if (!impl_->mesh || !(maxDistance > 0)) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  if (!impl_->locate(p, Vec3(maxDistance), ref, nearest)) return std::nullopt;
  const Vec3 point(nearest[0], nearest[1], nearest[2]);
  // The search box reaches maxDistance along each axis, so its corners lie farther out. With a
  // limit of 1, a point 0.9 away in both x and z is in the box but 1.27 away, and is refused.
  if (glm::distance(point, p) >= maxDistance) return std::nullopt;
  return point;
}

bool NavMesh::isPathPossible(const Vec3& from, const Vec3& to) const {
  Impl& m = *impl_;
  // Without a mesh nothing blocks, which matches findPath() answering with a straight line.
  if (!m.mesh) return true;
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  if (!m.locate(from, settings_.pathEndSearchExtents, a, pa) || !m.locate(to, settings_.pathEndSearchExtents, b, pb))
    return false;
  // Islands are rebuilt by the first question after a mesh change, so several changes in a row
  // cost one rebuild.
  if (!m.islandsValid || m.islandVersion != version_) m.buildIslands(version_);
  return m.island[m.polyIndex(a)] == m.island[m.polyIndex(b)];
}

NavPathStatus NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  Impl& m = *impl_;
  if (!m.mesh) {
    corners = {from, to};
    return NavPathStatus::Complete;
  }
  float start[3], goal[3];
  int count = 0;
  bool found = false;
  const bool complete = m.route(from, to, settings_.pathEndSearchExtents, start, goal, count, found);
  if (!found) return NavPathStatus::None;
  float end[3] = {goal[0], goal[1], goal[2]};
  // A partial route stops short of the goal, so the end moves to the point of its last polygon
  // closest to the goal; the corners then stay on the route.
  if (!complete) m.query->closestPointOnPoly(m.path[count - 1], goal, end, nullptr);
  int cornerCount = 0;
  const dtStatus status = m.query->findStraightPath(start, end, m.path.data(), count, m.straight.data(), nullptr,
                                                    nullptr, &cornerCount, kMaxCorners);
  if (dtStatusFailed(status) || cornerCount == 0) return NavPathStatus::None;
  corners.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i)
    corners.emplace_back(m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]);
  return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

bool NavMesh::moveAlongSurface(const Vec3& from, const Vec3& to, Vec3& result) const {
  Impl& m = *impl_;
  if (!m.mesh) return false;
  dtPolyRef ref = 0;
  float start[3];
  if (!m.locate(from, settings_.pathEndSearchExtents, ref, start)) return false;
  // The target takes the start's height, so only the ground-plane part of the move counts.
  const float end[3] = {to.x, start[1], to.z};
  constexpr int kMaxVisited = 16;
  dtPolyRef visited[kMaxVisited];
  int visitedCount = 0;
  float reached[3];
  if (dtStatusFailed(m.query->moveAlongSurface(ref, start, end, &m.filter, reached, visited, &visitedCount, kMaxVisited)))
    return false;
  // moveAlongSurface keeps the start height; the walker needs the floor's.
  float height = reached[1];
  // The last visited polygon is where the move stopped; if it yields no height, the start's height
  // remains.
  if (visitedCount > 0 && dtStatusSucceed(m.query->getPolyHeight(visited[visitedCount - 1], reached, &height)))
    reached[1] = height;
  result = Vec3(reached[0], reached[1], reached[2]);
  return true;
}

// Appends to out without clearing it, so the caller can gather several sources in one dump.
void NavMesh::debugDump(NavDebugData& out) const {
  const dtNavMesh* mesh = impl_->mesh;
  if (mesh) {
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
      const dtMeshTile* tile = mesh->getTile(i);
      if (!tile || !tile->header) continue;
      for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        // Off-mesh connections are links with two end points and have no surface to show.
        if (poly.getType() != DT_POLYTYPE_GROUND) continue;
        NavDebugData::Polygon polygon;
        polygon.area = poly.getArea() == navpoly::kAreaCrawl ? NavArea::Crawl : NavArea::Walkable;
        for (int v = 0; v < poly.vertCount; ++v) {
          // Polygons index a vertex array shared by the tile, three floats each: vertex 4 starts
          // at float 12.
          const float* pv = &tile->verts[poly.verts[v] * 3];
          polygon.vertices.emplace_back(pv[0], pv[1], pv[2]);
        }
        out.polygons.push_back(std::move(polygon));
      }
    }
  }
  const auto boxes = cuts();
  out.cuts.insert(out.cuts.end(), boxes.begin(), boxes.end());
}

// The mesh and query are null while nothing is built, and each build or clear() frees them, so
// callers must fetch them again afterwards. The filter lives as long as this object.
const dtNavMesh* NavMesh::detourMesh() const { return impl_->mesh; }
dtNavMeshQuery* NavMesh::detourQuery() const { return impl_->query; }
const dtQueryFilter* NavMesh::detourFilter() const { return &impl_->filter; }

}  // namespace engine
