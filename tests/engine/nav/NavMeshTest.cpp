/*
 * Tests NavMesh by itself, without a world or components, on triangle soups from the navtest
 * helpers. Each test builds a mesh and asks it for paths, reachability or the nearest walkable
 * point. Cuts are added, changed and removed through the handle from addCut(), and refresh() works
 * them into the built mesh before the next query. The remaining tests cover floors joined by
 * stairs, crawl areas, obstacles, the answers given without a mesh, and the disk cache.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "NavTestGeometry.h"
#include "engine/nav/NavMesh.h"

using engine::NavArea;
using engine::NavCutBox;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::Vec3;

namespace {

// Sums the straight pieces between corners. An empty list or a single corner gives 0, because the
// loop starts at the second corner.
float pathLength(const std::vector<Vec3>& corners) {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

// Turns a readable case name into a valid GoogleTest name: "0.4 m above" becomes 0_4_m_above.
// Names that differ in punctuation alone would collide, and test names have to be unique.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
  std::string n = param.param.name;
  // The cast matters because isalnum is undefined for negative char values.
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// A door-sized cut standing in the doorway of twoRooms(1.0).
NavCutBox doorCut() { return NavCutBox{{0.0f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.3f}, 0.0f}; }

}  // namespace

TEST(NavMesh, PathGoesAroundAWall) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::wallRoom()));
  std::vector<Vec3> corners;
  // Both ends have x = -3 and lie on opposite sides of the wall, so the straight line of 6 m is
  // blocked.
  ASSERT_EQ(nav.findPath({-3, 0, -3}, {-3, 0, 3}, corners), NavPathStatus::Complete);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(corners.front().x, -3.0f, 0.1f);
  EXPECT_NEAR(corners.back().z, 3.0f, 0.1f);
  // The way bends past the wall's free end at x = 3 and keeps the radius from it.
  float maxX = -100;
  for (const Vec3& c : corners) maxX = std::max(maxX, c.x);
  EXPECT_GT(maxX, 3.2f);
  // Going round x = 3 takes at least 2 * sqrt(6 * 6 + 3 * 3), about 13.4 m, so 12 rules out a path
  // through the wall.
  EXPECT_GT(pathLength(corners), 12.0f);
  EXPECT_TRUE(nav.isPathPossible({-3, 0, -3}, {-3, 0, 3}));
}

TEST(NavMesh, DoorCutBlocksTheOnlyRouteAndRemovingItRestoresTheSamePath) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::twoRooms(1.0f)));
  const Vec3 a{-2, 0, -3}, b{2, 0, 3};
  std::vector<Vec3> before;
  ASSERT_EQ(nav.findPath(a, b, before), NavPathStatus::Complete);
  ASSERT_TRUE(nav.isPathPossible(a, b));
  // Kept so that the test can see refresh() change the version along with the mesh.
  const unsigned version = nav.version();

  const int cut = nav.addCut(doorCut());
  ASSERT_TRUE(nav.refresh());
  EXPECT_NE(nav.version(), version);
  EXPECT_FALSE(nav.isPathPossible(a, b));
  std::vector<Vec3> blocked;
  // A blocked goal is no failure: the path leads as far as it can, and the status says that it is
  // partial.
  EXPECT_EQ(nav.findPath(a, b, blocked), NavPathStatus::Partial);
  ASSERT_FALSE(blocked.empty());
  EXPECT_LT(blocked.back().z, 0.0f);  // stops on the near side of the door
  // Each side still works on its own.
  EXPECT_TRUE(nav.isPathPossible(a, {2, 0, -3}));

  nav.removeCut(cut);
  ASSERT_TRUE(nav.refresh());
  EXPECT_TRUE(nav.isPathPossible(a, b));
  std::vector<Vec3> after;
  ASSERT_EQ(nav.findPath(a, b, after), NavPathStatus::Complete);
  // Taking the cut away must leave no trace, so the paths are compared corner by corner to within
  // 0.1 mm.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(glm::distance(after[i], before[i]), 0.0f, 1e-4f) << "corner " << i;
  }
}

TEST(NavMesh, ResizingACutToZeroCutsNothingAndBackToSizeCutsAgain) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::twoRooms(1.0f)));
  const Vec3 a{-2, 0, -3}, b{2, 0, 3};
  std::vector<Vec3> open;
  ASSERT_EQ(nav.findPath(a, b, open), NavPathStatus::Complete);

  NavCutBox zero = doorCut();
  // The height stays at its full value. An empty footprint in x and z is enough to make the cut do
  // nothing.
  zero.halfExtents.x = 0;
  zero.halfExtents.z = 0;
  const int cut = nav.addCut(zero);
  ASSERT_TRUE(nav.refresh());
  std::vector<Vec3> withZero;
  EXPECT_EQ(nav.findPath(a, b, withZero), NavPathStatus::Complete);
  EXPECT_EQ(withZero.size(), open.size());
  // cuts() leaves out a cut that removes nothing, yet its handle stays valid: setCut() below gives
  // the same cut its size back.
  EXPECT_TRUE(nav.cuts().empty());

  nav.setCut(cut, doorCut());
  ASSERT_TRUE(nav.refresh());
  EXPECT_FALSE(nav.isPathPossible(a, b));
  nav.setCut(cut, zero);
  ASSERT_TRUE(nav.refresh());
  EXPECT_TRUE(nav.isPathPossible(a, b));
}

TEST(NavMesh, CutTurnsWithItsYaw) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::wallRoom()));
  // A thin 4 m bar turned +45 degrees: its far end lies toward +X, +Z.
  nav.addCut(NavCutBox{{-2, 0.5f, -2.5f}, {0.15f, 1.0f, 2.0f}, 45.0f});
  ASSERT_TRUE(nav.refresh());
  const Vec3 center{-2, 0, -2.5f};
  // 0.7071 is the sine and cosine of 45 degrees. The point lies 1.5 m along the bar, inside its
  // half length of 2 m, while its mirror image lies 1.5 m to the side of a bar with a half width
  // of 0.15 m. A yaw of the wrong sign would swap the two results.
  const Vec3 along = center + 1.5f * Vec3(0.7071f, 0, 0.7071f);
  const Vec3 mirrored = center + 1.5f * Vec3(-0.7071f, 0, 0.7071f);
  EXPECT_FALSE(nav.nearestPoint(along, 0.1f).has_value());
  EXPECT_FALSE(nav.nearestPoint(center, 0.1f).has_value());
  EXPECT_TRUE(nav.nearestPoint(mirrored, 0.1f).has_value());
}

struct NearestCase {
  const char* name;
  Vec3 point;
  bool found;
};

class NavNearestPoint : public ::testing::TestWithParam<NearestCase> {};

// A 4 x 4 floor: the eroded walkable edge lies about 0.35 m inside its rim,
// near x = 1.65.
TEST_P(NavNearestPoint, WithinPointSixMetres) {
  // The mesh is shared by all cases and built by whichever runs first. The flag is set after the
  // build has succeeded, so a failed build is tried again by the next case.
  static NavMesh nav;
  static bool built = false;
  if (!built) {
    engine::NavTriangleSoup soup;
    navtest::addFloor(soup, -2, 2, -2, 2);
    ASSERT_TRUE(nav.build(soup));
    built = true;
  }
  const NearestCase& c = GetParam();
  const auto nearest = nav.nearestPoint(c.point, 0.6f);
  // Fatal on a mismatch, so the optional is dereferenced below only when it holds a point.
  ASSERT_EQ(nearest.has_value(), c.found) << c.name;
  if (c.found) {
    EXPECT_LT(glm::distance(*nearest, c.point), 0.6f);
    EXPECT_NEAR(nearest->y, 0.0f, 0.1f);
  }
}

// The cases lie on both sides of the 0.6 m limit. Past the edge at about 1.65, x = 1.95 is 0.3 m
// away and found, and x = 2.55 is 0.9 m away and not.
INSTANTIATE_TEST_SUITE_P(Cases, NavNearestPoint,
                         ::testing::Values(NearestCase{"on the floor", {0.5f, 0.0f, 0.3f}, true},
                                           NearestCase{"0.4 m above", {0.0f, 0.4f, 0.0f}, true},
                                           NearestCase{"0.8 m above", {0.0f, 0.8f, 0.0f}, false},
                                           NearestCase{"0.3 m past the edge", {1.95f, 0.0f, 0.0f}, true},
                                           NearestCase{"0.9 m past the edge", {2.55f, 0.0f, 0.0f}, false},
                                           NearestCase{"far below", {0.0f, -3.0f, 0.0f}, false}),
                         caseName<NearestCase>);

TEST(NavMesh, StairsJoinTheFloorsAndAnIslandStaysApart) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::twoFloors()));
  const Vec3 ground{-2, 0, 2}, upper{-2, 3, 13}, island{20, 1, 20};
  // These two checks make sure the points are on the mesh. A "not possible" further down then
  // means that the areas are not connected, not that a point missed the mesh.
  ASSERT_TRUE(nav.nearestPoint(upper, 0.6f).has_value());
  ASSERT_TRUE(nav.nearestPoint(island, 0.6f).has_value());
  EXPECT_TRUE(nav.isPathPossible(ground, upper));
  EXPECT_TRUE(nav.isPathPossible(upper, ground));
  EXPECT_FALSE(nav.isPathPossible(ground, island));
  EXPECT_FALSE(nav.isPathPossible(island, upper));
  std::vector<Vec3> corners;
  ASSERT_EQ(nav.findPath(ground, upper, corners), NavPathStatus::Complete);
  // The route climbs the stair, which lies at x 3..5.
  bool onStair = false;
  // Looks for a corner at a height between the floors at 0 and 3, so that a path jumping straight
  // from one to the other would not pass.
  for (const Vec3& c : corners) onStair |= c.x > 2.9f && c.y > 0.3f && c.y < 2.7f;
  EXPECT_TRUE(onStair);
  // A point on the ground under the upper floor snaps to the ground, not up.
  const auto below = nav.nearestPoint({-2, 0.1f, 13}, 0.6f);
  ASSERT_TRUE(below.has_value());
  EXPECT_NEAR(below->y, 0.0f, 0.1f);
}

struct AreaCase {
  const char* name;
  NavArea patch;
  bool possible;
};

class NavCrawlHole : public ::testing::TestWithParam<AreaCase> {};

// The geometry is the same in both cases and only the area of the floor patch differs. The path
// exists for Crawl and not for Walkable.
TEST_P(NavCrawlHole, OnlyACrawlFloorGoesUnderTheLowWall) {
  NavMesh nav;
  ASSERT_TRUE(nav.build(navtest::crawlHole(GetParam().patch)));
  EXPECT_EQ(nav.isPathPossible({-3, 0, -3}, {3, 0, 3}), GetParam().possible);
  engine::NavDebugData dump;
  nav.debugDump(dump);
  bool crawlPolygon = false;
  for (const auto& p : dump.polygons) crawlPolygon |= p.area == NavArea::Crawl;
  // The dump must contain a crawl polygon exactly when the patch was marked as one, so the marking
  // has to survive the build.
  EXPECT_EQ(crawlPolygon, GetParam().patch == NavArea::Crawl);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavCrawlHole,
                         ::testing::Values(AreaCase{"crawl", NavArea::Crawl, true},
                                           AreaCase{"walkable", NavArea::Walkable, false}),
                         caseName<AreaCase>);

TEST(NavMesh, ObstacleTopsAreNotWalkable) {
  // The same box is built twice, once per kind, so a difference in the result can come only from
  // the area type.
  for (const NavArea kind : {NavArea::Walkable, NavArea::Obstacle}) {
    engine::NavTriangleSoup soup;
    navtest::addFloor(soup, -5, 5, -5, 5);
    soup.addBox({0, 0.5f, 0}, {1.0f, 0.5f, 1.0f}, kind);  // a 2 x 2 table, 1 m high
    NavMesh nav;
    ASSERT_TRUE(nav.build(soup));
    // The probe is 0.05 m above the table top at y = 1 and 1.05 m above the floor. With a reach of
    // 0.3 m it can find the top but not the floor.
    EXPECT_EQ(nav.nearestPoint({0, 1.05f, 0}, 0.3f).has_value(), kind == NavArea::Walkable);
    EXPECT_TRUE(nav.nearestPoint({3, 0, 3}, 0.3f).has_value());
  }
}

TEST(NavMesh, WithoutAMeshEveryPathIsPossible) {
  NavMesh nav;
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_TRUE(nav.isPathPossible({0, 0, 0}, {100, 5, 100}));
  EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 0.6f).has_value());
  std::vector<Vec3> corners;
  EXPECT_EQ(nav.findPath({0, 0, 0}, {4, 0, 0}, corners), NavPathStatus::Complete);
  // Without a mesh the path has just two corners and still counts as complete.
  EXPECT_EQ(corners.size(), 2u);
  // Nothing walkable in the soup: no mesh either.
  engine::NavTriangleSoup walls;
  walls.addBox({0, 1.5f, 0}, {1, 1.5f, 1}, NavArea::Obstacle);
  walls.addBox({0, -0.1f, 0}, {3, 0.1f, 3}, NavArea::Obstacle);
  // The second box is a floor, but marked as an obstacle, so nothing is left to walk on and
  // build() reports false. Queries then behave as if nothing had been built.
  EXPECT_FALSE(nav.build(walls));
  EXPECT_TRUE(nav.isPathPossible({0, 0, 0}, {100, 5, 100}));
}

TEST(NavMesh, DiskCacheIsUsedForTheSameGeometryOnly) {
  // The process id in the name keeps test processes that run side by side from sharing a cache
  // file.
  const auto dir = std::filesystem::temp_directory_path() / ("grell_nav_cache_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "mesh.bin").string();
  const Vec3 a{-2, 0, -3}, b{2, 0, 3};

  NavMesh fresh;
  // The file does not exist yet, so this build does the full work and leaves the cache behind for
  // the next one.
  ASSERT_TRUE(fresh.build(navtest::twoRooms(1.0f), {}, file));
  EXPECT_FALSE(fresh.stats().fromCache);
  std::vector<Vec3> built;
  ASSERT_EQ(fresh.findPath(a, b, built), NavPathStatus::Complete);

  NavMesh cached;
  const int cut = cached.addCut(doorCut());  // cuts made before a build survive it
  ASSERT_TRUE(cached.build(navtest::twoRooms(1.0f), {}, file));
  EXPECT_TRUE(cached.stats().fromCache);
  EXPECT_EQ(cached.stats().polygons, fresh.stats().polygons);
  // No refresh() was needed: the build applied the waiting cut to the cached mesh. Removing it
  // must give the path of the fresh build, which shows that the cache holds the mesh without cuts.
  EXPECT_FALSE(cached.isPathPossible(a, b));
  cached.removeCut(cut);
  ASSERT_TRUE(cached.refresh());
  std::vector<Vec3> loaded;
  ASSERT_EQ(cached.findPath(a, b, loaded), NavPathStatus::Complete);
  ASSERT_EQ(loaded.size(), built.size());
  for (size_t i = 0; i < loaded.size(); ++i) EXPECT_NEAR(glm::distance(loaded[i], built[i]), 0.0f, 1e-5f);

  // Other geometry under the same file name: rebuilt, not read.
  NavMesh other;
  ASSERT_TRUE(other.build(navtest::wallRoom(), {}, file));
  EXPECT_FALSE(other.stats().fromCache);
  EXPECT_TRUE(other.isPathPossible({-3, 0, -3}, {-3, 0, 3}));

  // A damaged file is ignored and replaced.
  {
    // The inner block closes the stream, so the bytes are on file before the next build opens it.
    std::ofstream damage(file, std::ios::binary | std::ios::trunc);
    damage << "GNAV garbage";
  }
  NavMesh repaired;
  ASSERT_TRUE(repaired.build(navtest::wallRoom(), {}, file));
  EXPECT_FALSE(repaired.stats().fromCache);
  // A third build of the same geometry shows that the repaired one wrote a usable cache and did
  // not just skip the damaged file.
  NavMesh again;
  ASSERT_TRUE(again.build(navtest::wallRoom(), {}, file));
  EXPECT_TRUE(again.stats().fromCache);
  std::filesystem::remove_all(dir);
}
