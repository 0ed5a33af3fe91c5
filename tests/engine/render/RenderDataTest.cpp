// The render data that works without GL: generated meshes, camera maths,
// the registry of active components, light choice, quality levels, the
// procedural textures and the overlay's content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/FogEffect.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LightSelector.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionArea.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RoomMeshBuilder.h"
#include "engine/render/RoomVisibility.h"
#include "engine/render/StaticBatcher.h"

namespace {

using namespace engine;

// Signed volume of a closed mesh: positive when every face points outwards.
float signedVolume(const Mesh& m) {
  // Each triangle and the origin form a tetrahedron whose signed volume is a sixth of the triple
  // product. Over a closed mesh the parts outside the surface cancel, so the sum doesn't depend on
  // where the origin lies.
  float v = 0;
  const auto& vs = m.vertices();
  const auto& is = m.indices();
  // Adding 2 on the left keeps the unsigned count from wrapping on an empty mesh, and leftover
  // indices that make no full triangle are ignored.
  for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
    v += glm::dot(vs[is[i]].position, glm::cross(vs[is[i + 1]].position, vs[is[i + 2]].position)) / 6.0f;
  }
  return v;
}

// Every triangle's winding agrees with its vertex normals.
int badlyWoundTriangles(const Mesh& m) {
  int bad = 0;
  const auto& vs = m.vertices();
  const auto& is = m.indices();
  for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
    const MeshVertex &a = vs[is[i]], &b = vs[is[i + 1]], &c = vs[is[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // The summed vertex normals need no normalising because only the sign counts. Zero counts as
    // bad too, so a degenerate triangle with no area is reported.
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++bad;
  }
  return bad;
}

// One shape and the volume it would have with perfectly smooth sides.
struct PrimitiveCase {
  PrimitiveType type;
  float volume;  // 0 for open shapes
};

// Runs the same checks once per PrimitiveCase in the list below.
class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, FacesPointOutAndMatchTheAdvertisedBounds) {
  const auto [type, volume] = GetParam();
  const std::shared_ptr<Mesh> m = PrimitiveMesh::create(type);
  // An empty mesh would pass the winding and normal checks without testing anything, so it stops
  // the test here.
  ASSERT_GT(m->triangleCount(), 0);
  EXPECT_EQ(badlyWoundTriangles(*m), 0);
  const Bounds expected = PrimitiveMesh::bounds(type);
  // The length of the difference checks all three axes of the corner at once.
  EXPECT_NEAR(glm::length(m->bounds().min - expected.min), 0, 1e-4f);
  EXPECT_NEAR(glm::length(m->bounds().max - expected.max), 0, 1e-4f);
  if (volume > 0) {
    // The 3 percent margin leaves room for flat facets: a sphere of radius 0.5 holds about 0.524,
    // and a mesh inscribed in it holds a little less.
    EXPECT_NEAR(signedVolume(*m), volume, volume * 0.03f);
  }
  // ASSERT stops at the first bad normal instead of reporting every vertex.
  for (const MeshVertex& v : m->vertices()) ASSERT_NEAR(glm::length(v.normal), 1, 1e-4f);
}

// The curved shapes have radius 0.5. The cylinder is 2 high, giving about 1.571; the capsule is a
// cylinder 1 high plus two half spheres, about 0.785 + 0.524 = 1.309. The last argument names each
// case after its shape, and gtest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, 1.0f}, PrimitiveCase{PrimitiveType::Plane, 0},
                                           PrimitiveCase{PrimitiveType::Quad, 0},
                                           PrimitiveCase{PrimitiveType::Sphere, 4.0f / 3.0f * math::kPi * 0.125f},
                                           PrimitiveCase{PrimitiveType::Cylinder, math::kPi * 0.25f * 2.0f},
                                           PrimitiveCase{PrimitiveType::Capsule,
                                                         math::kPi * 0.25f * 1.0f + 4.0f / 3.0f * math::kPi * 0.125f}),
                         [](const ::testing::TestParamInfo<PrimitiveCase>& i) { return primitiveTypeName(i.param.type); });

TEST(PrimitiveMeshTest, QuadFacesACameraLookingAlongForward) {
  const auto quad = PrimitiveMesh::quad();
  // Forward is +Z, so a normal of -Z points back at a camera looking along it.
  for (const MeshVertex& v : quad->vertices()) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

TEST(MeshTest, AppendingThroughAMirrorKeepsFacesOutward) {
  Mesh merged;
  // A negative scale on one axis mirrors the mesh and reverses the winding of its triangles.
  // append has to turn them back, or the faces would disagree with their normals and the volume
  // would come out as -2.
  merged.append(*PrimitiveMesh::box(), glm::scale(Mat4(1.0f), Vec3(-2, 1, 1)));
  EXPECT_EQ(badlyWoundTriangles(merged), 0);
  EXPECT_NEAR(signedVolume(merged), 2.0f, 1e-4f);
  EXPECT_NEAR(merged.bounds().size().x, 2.0f, 1e-5f);
}

TEST(RoomMeshTest, WallsFaceInwardAndDoorsLeaveAHole) {
  RoomDesc desc;
  // The room is centred on the origin in plan, so its walls lie at x = ±3 and z = ±2, which the
  // plane tests below rely on.
  desc.size = {6, 3, 4};
  desc.openings.push_back({RoomWall::North, 1.0f, 1.0f, 2.0f, 0.0f});
  desc.openings.push_back({RoomWall::East, 0.0f, 1.2f, 1.0f, 1.0f});  // a window
  const RoomGeometry g = RoomMeshBuilder::build(desc);
  EXPECT_EQ(badlyWoundTriangles(*g.walls), 0);
  // Faces lying in a wall plane (all corners on it) point into the room.
  const auto& vs = g.walls->vertices();
  const auto& is = g.walls->indices();
  int shellFaces = 0;
  float shellArea = 0;
  for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
    const Vec3 p[3] = {vs[is[i]].position, vs[is[i + 1]].position, vs[is[i + 2]].position};
    // The double fabs accepts either of the two opposite walls, so comparing the first two corners
    // rules out a triangle that stretches from one to the other.
    const bool onX = std::all_of(p, p + 3, [](const Vec3& q) { return std::fabs(std::fabs(q.x) - 3) < 1e-4f; }) && p[0].x == p[1].x;
    const bool onZ = std::all_of(p, p + 3, [](const Vec3& q) { return std::fabs(std::fabs(q.z) - 2) < 1e-4f; }) && p[0].z == p[1].z;
    // What remains are the reveals, the faces inside the openings, which lie off the wall planes.
    if (!onX && !onZ) continue;
    ++shellFaces;
    shellArea += 0.5f * glm::length(glm::cross(p[1] - p[0], p[2] - p[0]));
    // The vector runs from the corner to the room's vertical axis. On the wall at x = 3 an inward
    // normal (-1, 0, 0) gives a dot product of 3, and an outward one gives -3.
    EXPECT_GT(glm::dot(vs[is[i]].normal, Vec3(-p[0].x, 0, -p[0].z)), 0);
  }
  // Four uncut walls would take two triangles each, 8 in all; cutting openings must split them
  // into more.
  EXPECT_GT(shellFaces, 8);
  // The shell's area is the four walls less the door and the window (reveals lie outside it).
  const float full = 2 * (6 + 4) * 3.0f;
  // That is 60 - 2 - 1.2 = 56.8 square metres. Overlapping triangles or a filled opening would
  // make the sum too large.
  EXPECT_NEAR(shellArea, full - 1.0f * 2.0f - 1.2f * 1.0f, 1e-3f);
  EXPECT_EQ(g.floor->vertices().front().normal, Vec3(0, 1, 0));
  EXPECT_EQ(g.ceiling->vertices().front().normal, Vec3(0, -1, 0));
}

TEST(CameraTest, ScreenPointsAndRaysAgreeWithTheEngineFrame) {
  World world;
  GameObject* o = world.CreateObject("Cam");
  o->transform().setPosition({1, 2, 3});
  o->transform().setEulerAngles({0, 90, 0});  // looking along +X
  auto* cam = o->AddComponent<Camera>();
  const Vec2 screen(800, 600);
  // Straight ahead lands in the centre, in front.
  const Vec3 ahead = cam->worldToScreenPoint({11, 2, 3}, screen);
  // Half of 800 by 600.
  EXPECT_NEAR(ahead.x, 400, 1e-2f);
  EXPECT_NEAR(ahead.y, 300, 1e-2f);
  // z carries the distance along the view direction in world units: from x = 1 to x = 11 is 10.
  EXPECT_NEAR(ahead.z, 10, 1e-3f);
  // The camera's right is world -Z here (yaw 90 turned forward to +X), and it shows on the right of the screen.
  EXPECT_GT(cam->worldToScreenPoint({11, 2, 2}, screen).x, 400);
  // Screen y grows upwards, so a point 1 m higher lands above 300.
  EXPECT_GT(cam->worldToScreenPoint({11, 3, 3}, screen).y, 300);
  // A point behind the camera can still get x and y values, so callers must check the sign of z
  // before using them.
  EXPECT_LT(cam->worldToScreenPoint({-5, 2, 3}, screen).z, 0);
  // A ray through a pixel passes through the point that projects there.
  const Vec3 target(9, 3.5f, 1.5f);
  const Vec3 s = cam->worldToScreenPoint(target, screen);
  const Ray ray = cam->screenPointToRay(Vec2(s), screen);
  // Measuring from the ray's own origin makes the check hold whether rays start at the eye or
  // further along the same line.
  const Vec3 toTarget = glm::normalize(target - ray.origin);
  // With both vectors of unit length, this allows an angle of about a quarter of a degree.
  EXPECT_GT(glm::dot(toTarget, ray.direction), 0.99999f);
}

TEST(RenderRegistryTest, TracksWhatIsActiveAndFindsTheMainCamera) {
  World world;
  GameObject* a = world.CreateObject("A");
  auto* ca = a->AddComponent<Camera>();
  GameObject* b = world.CreateObject("B");
  b->setTag("MainCamera");
  auto* cb = b->AddComponent<Camera>();
  auto* r1 = world.CreateObject("R1")->AddComponent<MeshRenderer>();
  auto* r2 = world.CreateObject("R2")->AddComponent<MeshRenderer>();
  auto* r3 = world.CreateObject("R3")->AddComponent<MeshRenderer>();
  RenderRegistry& reg = world.service<RenderRegistry>();
  EXPECT_EQ(reg.cameras().size(), 2u);
  // The tag decides, not the order of creation: the untagged camera on A came first.
  EXPECT_EQ(Camera::main(world), cb);
  b->SetActive(false);
  // With the tagged camera inactive there is no fallback to A's camera, even though it is still
  // active, so callers have to handle null.
  EXPECT_EQ(Camera::main(world), nullptr);
  EXPECT_EQ(reg.cameras(), std::vector<Camera*>{ca});
  // Disabling a component and destroying an object must both take it out of the list; the step
  // lets the destruction go through before the check.
  r1->setEnabled(false);
  world.Destroy(&r3->gameObject());
  world.step(1.0f / 60);
  EXPECT_EQ(reg.renderers(), std::vector<MeshRenderer*>{r2});
  r1->setEnabled(true);
  // Only the count is compared, so the place a renderer takes when it comes back is left open.
  EXPECT_EQ(reg.renderers().size(), 2u);
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransform) {
  World world;
  GameObject* o = world.CreateObject("Box");
  auto* r = o->AddComponent<MeshRenderer>();
  // A renderer with no primitive set shows as a unit box.
  EXPECT_NEAR(r->worldBounds().size().x, 1, 1e-5f);
  o->transform().setPosition({5, 0, 0});
  o->transform().setEulerAngles({0, 45, 0});
  const Bounds b = r->worldBounds();
  EXPECT_NEAR(b.center().x, 5, 1e-5f);
  // A unit square turned by 45 degrees spans cos 45 + sin 45 = 1.414 along each axis, so the world
  // box grows around the turned shape.
  EXPECT_NEAR(b.size().x, std::sqrt(2.0f), 1e-4f);
  r->primitive = PrimitiveType::Capsule;
  // Changing the primitive is enough for the next worldBounds call to use the new shape. The yaw
  // leaves the capsule's height of 2 as it is.
  EXPECT_NEAR(r->worldBounds().size().y, 2, 1e-5f);
}

TEST(FrustumTest, KeepsWhatTheCameraSeesAndDropsTheRest) {
  World world;
  GameObject* o = world.CreateObject("Cam");
  auto* cam = o->AddComponent<Camera>();
  cam->farClipPlane = 30;
  // Projection times view takes world points to clip space, so the frustum tests bounds in world
  // space. The camera stands at the origin looking along +Z.
  const Frustum f(cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix());
  EXPECT_TRUE(f.intersects(Bounds::fromCenterSize({0, 0, 10}, Vec3(1))));
  EXPECT_FALSE(f.intersects(Bounds::fromCenterSize({0, 0, -10}, Vec3(1))));  // behind
  EXPECT_FALSE(f.intersects(Bounds::fromCenterSize({0, 0, 40}, Vec3(1))));   // past the view distance
  // The nearest corner, at x = 39.5 and z = 10.5, is about 75 degrees off the view direction.
  EXPECT_FALSE(f.intersects(Bounds::fromCenterSize({40, 0, 10}, Vec3(1))));  // far to the side
  // The box reaches from z = 29.5 to 30.5 across the plane at 30, and touching the frustum is
  // enough to keep it.
  EXPECT_TRUE(f.intersects(Bounds::fromCenterSize({0, 0, 30}, Vec3(1))));    // straddles the far plane
}

// Builds a point light whose intensity is folded into its colour; the fields not set here keep
// their defaults.
FrameLight pointLight(Vec3 p, float range, float intensity) {
  FrameLight l;
  l.type = LightType::Point;
  l.position = p;
  l.range = range;
  l.color = Vec3(intensity);
  return l;
}

TEST(LightSelectorTest, KeepsTheShadowedAndStrongestLightsThatReach) {
  std::vector<FrameLight> lights;
  lights.push_back(pointLight({0, 0, 0}, 5, 1));      // 0: close, weak
  lights.push_back(pointLight({100, 0, 0}, 5, 50));   // 1: out of range
  lights.push_back(pointLight({3, 0, 0}, 10, 4));     // 2: strong
  // The box's near face is 3.5 m in front of this light, well inside both its range and its cone.
  FrameLight spot = pointLight({0, 0, -4}, 10, 0.1f);  // 3: weak torch, but shadowed
  spot.type = LightType::Spot;
  spot.direction = {0, 0, 1};
  spot.cosOuter = std::cos(20 * math::kDeg2Rad);
  spot.shadowed = true;
  lights.push_back(spot);
  // At colour 100 this would outrank the other lights, so only the cone test can keep it out.
  FrameLight away = spot;  // 4: the same cone pointing away
  away.direction = {0, 0, -1};
  away.shadowed = false;
  away.color = Vec3(100);
  lights.push_back(away);
  const Bounds box = Bounds::fromCenterSize({0, 0, 0}, Vec3(1));
  std::vector<int> out;
  LightSelector::select(lights, box, 2, out);
  // The shadowed light comes first despite its strength of 0.1, and the strongest of the rest
  // takes the second place.
  EXPECT_EQ(out, (std::vector<int>{3, 2}));
  LightSelector::select(lights, box, 8, out);
  // Room for eight still yields three: light 1 is 99.5 m from the box with a range of 5, and light
  // 4 points away.
  EXPECT_EQ(out, (std::vector<int>{3, 2, 0}));
  // out still holds three entries from the last call, so this also shows that select replaces the
  // old contents.
  LightSelector::select(lights, box, 0, out);
  EXPECT_TRUE(out.empty());
}

TEST(RenderSettingsTest, QualityFollowsTheApplicationAndChangesTheCost) {
  World world;
  RenderSettings& s = world.service<RenderSettings>();
  EXPECT_EQ(s.qualityLevel(), 1);
  // Levels above the highest are clamped to it, here 7 to 2.
  s.setQualityLevel(7);
  EXPECT_EQ(s.qualityLevel(), 2);
  Application& app = world.service<Application>();
  // The level is shared both ways: setting it on the application shows in the settings, and line
  // by line below the reverse holds too.
  app.setQualityLevel(0);
  EXPECT_EQ(s.qualityLevel(), 0);
  EXPECT_EQ(s.quality().shadowResolution, 0);
  EXPECT_FALSE(s.quality().postEffects);
  s.setQualityLevel(2);
  EXPECT_EQ(app.qualityLevel(), 2);
  // Each level up costs more: shadows, resolution, effects.
  for (int level = 1; level < RenderSettings::kQualityLevels; ++level) {
    // Equal values are allowed, so a level may keep a setting of the one beneath it but never
    // lower it.
    EXPECT_GE(s.profile(level).shadowResolution, s.profile(level - 1).shadowResolution);
    EXPECT_GE(s.profile(level).renderScale, s.profile(level - 1).renderScale);
  }
  // Level 0 has no shadow map at all, so level 1 is where shadows begin.
  EXPECT_GT(s.profile(1).shadowResolution, 0);
  EXPECT_TRUE(s.profile(1).postEffects);
}

TEST(ProceduralTexturesTest, SameSeedSamePixelsAndSurfacesTile) {
  for (TextureKind kind : {TextureKind::Plaster, TextureKind::Tiles, TextureKind::Wood, TextureKind::Metal, TextureKind::Rust}) {
    const TextureImage a = ProceduralTextures::generate(kind, 64, 3);
    const TextureImage b = ProceduralTextures::generate(kind, 64, 3);
    EXPECT_EQ(a.rgba, b.rgba) << textureKindName(kind);
    // Another seed has to change the picture, or the equality above would also hold for a
    // generator that ignores its seed.
    EXPECT_NE(a.rgba, ProceduralTextures::generate(kind, 64, 4).rgba) << textureKindName(kind);
    // Tileable: the step across the wrap seam is no larger than the steps inside the image.
    auto step = [&](int x0, int x1, int y) {
      const std::uint8_t* p = a.pixel(x0, y);
      const std::uint8_t* q = a.pixel(x1, y);
      // The bytes are promoted to int before subtracting, so negative differences survive until
      // abs. Alpha is left out.
      return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    };
    long seam = 0, inside = 0;
    for (int y = 0; y < a.height; ++y) {
      seam += step(a.width - 1, 0, y);
      // The two middle columns serve as the measure of an ordinary step, columns 31 and 32 at a
      // width of 64.
      inside += step(a.width / 2 - 1, a.width / 2, y);
    }
    // The slack of 6 per row, summed over three channels, keeps smooth textures from failing on
    // tiny differences: 64 rows add 384 to the limit.
    EXPECT_LT(seam, inside * 2 + a.height * 6) << textureKindName(kind);
    // Not flat.
    EXPECT_GT(inside, 0) << textureKindName(kind);
  }
}

TEST(ProceduralTexturesTest, BloodIsAStainOnAClearGround) {
  const TextureImage blood = ProceduralTextures::generate(TextureKind::Blood, 128, 1);
  // Transparent corners let the stain be laid over a surface without a visible square edge.
  EXPECT_EQ(blood.pixel(0, 0)[3], 0);
  EXPECT_EQ(blood.pixel(127, 127)[3], 0);
  const std::uint8_t* centre = blood.pixel(64, 54);
  EXPECT_GT(centre[3], 200);
  // The red needed rises with the green: at green 20, red has to exceed 90.
  EXPECT_GT(centre[0], centre[1] * 4 + 10);  // red
}

TEST(DebugOverlayTest, KeyedLinesAndPathsAndTheToggleKeyThroughInput) {
  World world;
  Input& input = world.service<Input>();
  DebugOverlay& overlay = world.service<DebugOverlay>();
  overlay.setLine("grell", "Grell: IDLE");
  overlay.setLine("noise", "noise 3.0");
  overlay.setLine("grell", "Grell: FOLLOWING_PLAYER");
  ASSERT_EQ(overlay.lines().size(), 2u);
  // Setting a known key again replaces the text in place, so the line keeps its position instead
  // of moving to the end.
  EXPECT_EQ(overlay.lines()[0].text, "Grell: FOLLOWING_PLAYER");
  overlay.setPath("grell", {{0, 0, 0}, {1, 0, 0}});
  overlay.removeLine("noise");
  EXPECT_EQ(overlay.lines().size(), 1u);
  // Removing a line leaves the paths alone.
  EXPECT_EQ(overlay.paths().size(), 1u);

  EXPECT_FALSE(overlay.visible());
  // The injected key reaches the overlay during the next step, not at the call.
  input.injectKeyDown("F3");
  world.step(1.0f / 60);
  EXPECT_TRUE(overlay.visible());
  input.injectKeyUp("F3");
  world.step(1.0f / 60);
  // Releasing the key doesn't toggle; only the press does.
  EXPECT_TRUE(overlay.visible());
  // The return value tells whether the overlay used the key.
  EXPECT_FALSE(overlay.handleKeyDown("F2"));
  EXPECT_TRUE(overlay.handleKeyDown("F3"));
  EXPECT_FALSE(overlay.visible());
}

// Three rooms in a row along +X (A 0..4, B 4..8, C 8..12; 4 m deep, 3 m
// high), doorways 1 m wide between them and a window in C's far wall.
struct RoomRow {
  World world;
  // The world owns the portals; these pointers are valid only while their objects live.
  OcclusionPortal* ab = nullptr;
  OcclusionPortal* bc = nullptr;
  OcclusionPortal* window = nullptr;
  RoomVisibility rooms;
  // Each room's bit follows the order in which the constructor creates the areas.
  static constexpr RoomVisibility::Mask A = 1, B = 2, C = 4;

  RoomRow() {
    for (float x : {2.0f, 6.0f, 10.0f}) {
      GameObject* o = world.CreateObject("Room");
      o->transform().setPosition({x, 0, 2});
      auto* a = o->AddComponent<OcclusionArea>();
      // The object stands on the floor, so the centre is raised by half the height to cover y from
      // 0 to 3.
      a->center = {0, 1.5f, 0};
      a->size = {4, 3, 4};
    }
    auto portal = [&](float x) {
      GameObject* o = world.CreateObject("Doorway");
      o->transform().setPosition({x, 0, 2});
      auto* p = o->AddComponent<OcclusionPortal>();
      p->center = {0, 1, 0};
      // The opening spans z from 1.5 to 2.5 and y from 0 to 2. Its thickness of 0.2 makes it
      // overlap the rooms on both sides, as x 3.9 to 4.1 does for the first.
      p->size = {0.2f, 2, 1};
      return p;
    };
    ab = portal(4);
    bc = portal(8);
    window = portal(12);
    // The graph is built from the registered areas and portals, so this has to come after all of
    // them are created.
    rooms.update(world.service<RenderRegistry>());
  }
  // Eye height 1.5 in the middle of the rooms' depth, 90 degrees wide, looking along `dir`.
  void look(float x, const Vec3& dir) {
    const Vec3 eye(x, 1.5f, 2);
    // dir must not be vertical: lookAt can't derive a sideways axis when the view runs parallel to
    // its up vector.
    rooms.see(eye, glm::perspective(glm::radians(90.0f), 1.0f, 0.05f, 100.0f) * glm::lookAt(eye, eye + dir, Vec3(0, 1, 0)));
  }
};

TEST(RoomVisibilityTest, SeesRoomsThroughOpenPortalsInView) {
  struct Case {
    const char* name;
    bool abOpen, bcOpen;
    float eyeX;
    Vec3 dir;
    RoomVisibility::Mask seen;
  } cases[] = {
      {"all open, looking down the row", true, true, 1, {1, 0, 0}, RoomRow::A | RoomRow::B | RoomRow::C | RoomVisibility::kOutside},
      {"first door shut", false, true, 1, {1, 0, 0}, RoomRow::A},
      {"second door shut", true, false, 1, {1, 0, 0}, RoomRow::A | RoomRow::B},
      {"looking away from the doors", true, true, 1, {-1, 0, 0}, RoomRow::A},
      {"in the middle room, looking back", true, true, 6, {-1, 0, 0}, RoomRow::A | RoomRow::B},
      {"outside every room", false, false, -5, {1, 0, 0}, RoomVisibility::kEverywhere},
  };
  for (const Case& c : cases) {
    // A fresh row per case keeps one case's open doors from leaking into the next.
    RoomRow row;
    // The doors change after the constructor's update, so see has to read the open flags itself.
    row.ab->open = c.abOpen;
    row.bc->open = c.bcOpen;
    row.look(c.eyeX, c.dir);
    // An eye outside every room gets everything, even with both doors shut, so nothing is hidden
    // when there is no room to start from.
    EXPECT_EQ(row.rooms.seen(), c.seen) << c.name;
  }
}

TEST(RoomVisibilityTest, KeepsOnlyWhatTheDoorwaysLeaveInSightAndLightsWhatTheyReach) {
  RoomRow row;
  row.look(1, {1, 0, 0});
  auto box = [](Vec3 c) { return Bounds::fromCenterSize(c, Vec3(0.2f)); };
  // In line with both doorways, and in the far room's corner that the doorways hide.
  EXPECT_TRUE(row.rooms.visible(row.rooms.areasOf(box({11, 1, 2})), box({11, 1, 2})));
  // The line from the eye at z = 2 to the box at z = 0.2 passes x = 8 at z = 0.74, outside the
  // second doorway, which starts at 1.5. The box's own room is seen, yet the box is not.
  EXPECT_FALSE(row.rooms.visible(row.rooms.areasOf(box({11, 0.5f, 0.2f})), box({11, 0.5f, 0.2f})));
  // A wall on the line between two rooms belongs to both; what lies in no room is outside.
  EXPECT_EQ(row.rooms.areasOf(Bounds::fromCenterSize({4, 1.5f, 0.5f}, {0.2f, 3, 1})), RoomRow::A | RoomRow::B);
  EXPECT_EQ(row.rooms.areasOf(box({20, 1, 2})), RoomVisibility::kOutside);

  // A lamp in A lights B through the open doorway in its range, C (and out of the window) only with the range
  // to reach the next doorways.
  EXPECT_EQ(row.rooms.litBy({2, 2, 2}, 5), RoomRow::A | RoomRow::B);
  // From x = 2 the second doorway is 6 m away, beyond a range of 5 but within 10, and the window's
  // near face is 9.9 m away.
  EXPECT_EQ(row.rooms.litBy({2, 2, 2}, 10), RoomRow::A | RoomRow::B | RoomRow::C | RoomVisibility::kOutside);
  row.ab->open = false;
  // The shut door blocks the light however far it reaches.
  EXPECT_EQ(row.rooms.litBy({2, 2, 2}, 10), RoomRow::A);
  EXPECT_EQ(row.rooms.litBy({-5, 2, 2}, 10), RoomVisibility::kEverywhere);

  // Rooms joining or leaving rebuild the graph (and so the batches keyed by rooms).
  EXPECT_FALSE(row.rooms.update(row.world.service<RenderRegistry>()));
  row.world.Destroy(&row.window->gameObject());
  row.world.step(1.0f / 60);
  EXPECT_TRUE(row.rooms.update(row.world.service<RenderRegistry>()));
}

TEST(StaticBatcherTest, MergesStaticRenderersByCellAndMaterialAndFollowsChanges) {
  World world;
  // Adds a unit box; by default it is static and opaque, which makes it a candidate for batching.
  auto add = [&](const char* name, Vec3 p, TextureKind kind, bool isStatic = true, float alpha = 1) {
    GameObject* o = world.CreateObject(name);
    o->transform().setPosition(p);
    auto* r = o->AddComponent<MeshRenderer>();
    r->isStatic = isStatic;
    r->material.texture = kind;
    r->material.color.w = alpha;
    return r;
  };
  add("A", {1, 1, 1}, TextureKind::Plaster);
  MeshRenderer* b = add("B", {2, 1, 1}, TextureKind::Plaster);
  add("C", {3, 1, 2}, TextureKind::Plaster);
  add("Wood", {2, 1, 3}, TextureKind::Wood);
  add("Far", {50, 1, 1}, TextureKind::Plaster);
  add("Moving", {1, 1, 1}, TextureKind::Plaster, false);
  add("Fading", {1, 1, 1}, TextureKind::Plaster, true, 0.5f);
  const RenderRegistry& registry = world.service<RenderRegistry>();
  StaticBatcher batcher;
  EXPECT_TRUE(batcher.update(registry));
  // Near plaster, near wood and far plaster. The moving and the fading box join none of them.
  ASSERT_EQ(batcher.batches().size(), 3u);
  const StaticBatcher::Batch& plaster = batcher.batches()[0];
  EXPECT_EQ(plaster.members, 3);
  // Three boxes of 12 triangles each.
  EXPECT_EQ(plaster.mesh->triangleCount(), 36);
  // The boxes are centred at x = 1, 2 and 3, so together they reach from 0.5 to 3.5.
  EXPECT_NEAR(plaster.bounds.min.x, 0.5f, 1e-5f);
  EXPECT_NEAR(plaster.bounds.max.x, 3.5f, 1e-5f);
  EXPECT_FALSE(batcher.update(registry));  // nothing changed: no rebuild

  // A static renderer that moves leaves the batches once and for all: its
  // later moves and changes rebuild nothing.
  b->transform().setPosition({2, 5, 1});
  EXPECT_TRUE(batcher.update(registry));
  EXPECT_EQ(batcher.batches().size(), 3u);
  // A and C remain; B now has to be drawn by itself.
  EXPECT_EQ(batcher.batches()[0].members, 2);
  // B is refused although its isStatic flag is still set, so the flag alone doesn't decide.
  EXPECT_FALSE(StaticBatcher::batchable(*b));
  b->transform().setPosition({2, 6, 1});
  b->material.texture = TextureKind::Wood;
  EXPECT_FALSE(batcher.update(registry));

  MeshRenderer* wood = world.Find("Wood")->GetComponent<MeshRenderer>();
  wood->material.texture = TextureKind::Plaster;  // joins the plaster batch of its cell
  EXPECT_TRUE(batcher.update(registry));
  // The wood batch has lost its only member and disappears, leaving near and far plaster.
  EXPECT_EQ(batcher.batches().size(), 2u);
  wood->setEnabled(false);
  EXPECT_TRUE(batcher.update(registry));
  int members = 0;
  for (const auto& batch : batcher.batches()) members += batch.members;
  // A, C and Far. Summing over the batches keeps the check independent of their order.
  EXPECT_EQ(members, 3);
  EXPECT_FALSE(StaticBatcher::batchable(*world.Find("Moving")->GetComponent<MeshRenderer>()));
  EXPECT_FALSE(StaticBatcher::batchable(*world.Find("Fading")->GetComponent<MeshRenderer>()));
}

TEST(FogEffectTest, ActiveFogEffectsAreListedForTheRenderer) {
  World world;
  auto* fog = world.CreateObject("Fog")->AddComponent<FogEffect>();
  EXPECT_EQ(world.service<RenderRegistry>().fogEffects().size(), 1u);
  fog->setEnabled(false);
  // Disabling takes effect at once, without a world step.
  EXPECT_TRUE(world.service<RenderRegistry>().fogEffects().empty());
}

}  // namespace
