// The agent layer's path-possible and nearest-point queries against the raw
// Detour calls they wrap, on the same school mesh and the same query set.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <vector>

#include "NavSchoolPlan.h"
#include "engine/nav/NavMesh.h"

namespace {

struct Fixture {
  engine::NavMesh nav;
  std::vector<engine::Vec3> from, to, probes;
  // Allocated once so the raw path benchmarks don't time an allocation; its size is also the
  // polygon limit they hand to Detour.
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(4096);

  Fixture() {
    nav.build(navbench::schoolPlan());
    // Path ends on the mesh; probes anywhere, some more than 0.6 m away.
    for (const engine::Vec3& p : navbench::schoolSamplePoints(2000, 7)) {
      // Hits go alternately to the two lists: at sizes 0 and 0 the point goes to from, at 1 and 0
      // to to, at 1 and 1 to from again. Points with no mesh within 1.5 m are dropped without
      // upsetting the pairing.
      if (auto q = nav.nearestPoint(p, 1.5f)) (from.size() <= to.size() ? from : to).push_back(*q);
    }
    // An odd number of hits leaves from one longer: 5 hits give 3 and 2, cut here to 2 pairs. Both
    // lists must match in length, since one index reads them both.
    from.resize(std::min(from.size(), to.size()));
    to.resize(from.size());
    probes = navbench::schoolSamplePoints(1024, 11);
    // The lift cycles through 0, 0.25, 0.5 and 0.75 m, the last already more than the 0.6 m search
    // radius.
    for (size_t i = 0; i < probes.size(); ++i) probes[i].y += 0.25f * static_cast<float>(i % 4);
  }
};

// Built on first use and shared by all the benchmarks here. Each fetches it before its loop, so
// the mesh build stays out of the timings.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_AgentPathPossible(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0, possible = 0;
  for (auto _ : state) {
    possible += f.nav.isPathPossible(f.from[i], f.to[i]);
    if (++i == f.from.size()) i = 0;
  }
  benchmark::DoNotOptimize(possible);
  state.counters["pairs"] = static_cast<double>(f.from.size());
  state.counters["possible"] = static_cast<double>(possible) / static_cast<double>(state.iterations());
}

void BM_RawDetourPathPossible(benchmark::State& state) {
  Fixture& f = fixture();
  dtNavMeshQuery* query = f.nav.detourQuery();
  const dtQueryFilter* filter = f.nav.detourFilter();
  // Taken from the mesh's own settings, so the raw search uses the configured extents rather than
  // a second set of numbers.
  const engine::Vec3 e = f.nav.settings().pathEndSearchExtents;
  const float ext[3] = {e.x, e.y, e.z};
  size_t i = 0, possible = 0;
  for (auto _ : state) {
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    // Detour wants three consecutive floats, so the address of x stands for the whole vector. The
    // reference stays 0 when no polygon is found, which the test below relies on.
    query->findNearestPoly(&f.from[i].x, ext, filter, &a, pa);
    query->findNearestPoly(&f.to[i].x, ext, filter, &b, pb);
    if (a && b) {
      int n = 0;
      const dtStatus s = query->findPath(a, b, pa, pb, filter, f.path.data(), &n, static_cast<int>(f.path.size()));
      // Detour also reports success for a path that stops short of the goal and marks it as
      // partial, so success alone is not enough: the corridor must also end on the goal polygon.
      possible += dtStatusSucceed(s) && !(s & DT_PARTIAL_RESULT) && n > 0 && f.path[n - 1] == b;
    }
    if (++i == f.from.size()) i = 0;
  }
  benchmark::DoNotOptimize(possible);
}

void BM_AgentNearestPoint(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += f.nav.nearestPoint(f.probes[i], 0.6f).has_value();
    if (++i == f.probes.size()) i = 0;
  }
  benchmark::DoNotOptimize(found);
}

void BM_RawDetourNearestPoint(benchmark::State& state) {
  Fixture& f = fixture();
  dtNavMeshQuery* query = f.nav.detourQuery();
  const dtQueryFilter* filter = f.nav.detourFilter();
  const float ext[3] = {0.6f, 0.6f, 0.6f};
  size_t i = 0, found = 0;
  for (auto _ : state) {
    dtPolyRef ref = 0;
    float p[3];
    query->findNearestPoly(&f.probes[i].x, ext, filter, &ref, p);
    if (ref) {
      const float dx = p[0] - f.probes[i].x, dy = p[1] - f.probes[i].y, dz = p[2] - f.probes[i].z;
      // The extents describe a box, while the layer's query takes a radius. An offset of 0.5 m in
      // both x and z fits the box but is about 0.71 m away, so the distance test rejects it.
      found += std::sqrt(dx * dx + dy * dy + dz * dz) < 0.6f;
    }
    if (++i == f.probes.size()) i = 0;
  }
  benchmark::DoNotOptimize(found);
}

// The corner path an agent follows, through the layer and through Detour.
void BM_AgentFindPath(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<engine::Vec3> corners;
  size_t i = 0, total = 0;
  for (auto _ : state) {
    f.nav.findPath(f.from[i], f.to[i], corners);
    total += corners.size();
    if (++i == f.from.size()) i = 0;
  }
  benchmark::DoNotOptimize(total);
}

void BM_RawDetourFindPath(benchmark::State& state) {
  Fixture& f = fixture();
  dtNavMeshQuery* query = f.nav.detourQuery();
  const dtQueryFilter* filter = f.nav.detourFilter();
  const engine::Vec3 e = f.nav.settings().pathEndSearchExtents;
  const float ext[3] = {e.x, e.y, e.z};
  // Room for 512 corners of three floats, matching the limit passed to findStraightPath below.
  std::vector<float> straight(512 * 3);
  std::vector<engine::Vec3> corners;
  size_t i = 0, total = 0;
  for (auto _ : state) {
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query->findNearestPoly(&f.from[i].x, ext, filter, &a, pa);
    query->findNearestPoly(&f.to[i].x, ext, filter, &b, pb);
    corners.clear();
    if (a && b) {
      int n = 0;
      const dtStatus s = query->findPath(a, b, pa, pb, filter, f.path.data(), &n, static_cast<int>(f.path.size()));
      if (dtStatusSucceed(s) && n > 0) {
        float end[3] = {pb[0], pb[1], pb[2]};
        // When the corridor stops before the goal polygon, the goal point lies outside it. The end
        // is moved to the closest point on the last polygon reached, so the corners lead as near
        // to the goal as the corridor goes.
        if ((s & DT_PARTIAL_RESULT) || f.path[n - 1] != b) query->closestPointOnPoly(f.path[n - 1], pb, end, nullptr);
        int count = 0;
        // The two null arguments skip the per-corner flags and polygon references, as only
        // positions are copied out.
        query->findStraightPath(pa, end, f.path.data(), n, straight.data(), nullptr, nullptr, &count, 512);
        for (int k = 0; k < count; ++k) corners.emplace_back(straight[k * 3], straight[k * 3 + 1], straight[k * 3 + 2]);
      }
    }
    total += corners.size();
    if (++i == f.from.size()) i = 0;
  }
  benchmark::DoNotOptimize(total);
}

}  // namespace

BENCHMARK(BM_AgentPathPossible);
BENCHMARK(BM_RawDetourPathPossible);
BENCHMARK(BM_AgentNearestPoint);
BENCHMARK(BM_RawDetourNearestPoint);
BENCHMARK(BM_AgentFindPath);
BENCHMARK(BM_RawDetourFindPath);
BENCHMARK_MAIN();
