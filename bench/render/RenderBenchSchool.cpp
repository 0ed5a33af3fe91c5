/*
 * Fills a world with a fixed two-storey school for render timing: boxes for the building and
 * furniture, point lamps, blood decals, fog, and a camera carrying a spot light. A small builder
 * creates the boxes and lamps and counts renderers and lights as it goes; objects made without it
 * add to the same counters by hand. Positions derive from a few shared dimensions, with x along
 * the corridor, y up and z across it. No random numbers are used, so each build gives the same
 * scene. The camera and the eye points go back through the views argument, the counts through the
 * return value.
 */
#include "RenderBenchSchool.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FogEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace renderbench {

using engine::GameObject;
using engine::Material;
using engine::TextureKind;
using engine::UvMode;
using engine::Vec3;
using engine::Vec4;

namespace {

// Keeps the counts next to the creation calls so that the reported totals match what was built. It
// refers to the world without owning it.
struct Builder {
  engine::World& world;
  SchoolStats stats;

  // World mapping ties the texture to metres instead of to the box, so long walls and short
  // lintels show the same grain. At 0.5 tiles per metre a texture repeats every two metres.
  Material surface(TextureKind kind, Vec4 color, float tilesPerMetre) {
    Material m;
    m.texture = kind;
    m.color = color;
    m.uvMode = UvMode::World;
    m.textureScale = {tilesPerMetre, tilesPerMetre};
    return m;
  }

  // The position is the box's centre and size its full extent, applied as scale; yaw turns it
  // about the vertical axis in degrees. The world creates the object, so the returned pointer is
  // only for further set-up.
  GameObject* box(const std::string& name, Vec3 center, Vec3 size, const Material& m, float yaw = 0, bool isStatic = true) {
    GameObject* o = world.CreateObject(name);
    o->transform().setPosition(center);
    if (yaw != 0) o->transform().setEulerAngles({0, yaw, 0});
    o->transform().setLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->material = m;
    r->isStatic = isStatic;
    ++stats.renderers;
    return o;
  }

  // Adds one light and, through box(), one renderer. Both counters therefore grow with each lamp.
  void lamp(Vec3 p, Vec4 color, float intensity, float range) {
    GameObject* o = world.CreateObject("Lamp");
    o->transform().setPosition(p);
    auto* l = o->AddComponent<engine::Light>();
    l->type = engine::LightType::Point;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    ++stats.lights;
    // The fitting the light hangs from, glowing.
    Material glow;
    glow.color = {0.9f, 0.9f, 0.8f, 1};
    glow.emission = Vec3(color) * 1.5f;
    box("LampFitting", p + Vec3(0, 0.12f, 0), {0.6f, 0.06f, 0.2f}, glow);
  }
};

}  // namespace

// Expects a world without a school in it, since a second call would add every object again. The
// camera pointer stored in views belongs to the world and must not be used after it.
SchoolStats buildSchool(engine::World& world, SchoolViews& views) {
  Builder b{world, {}};
  const Material plaster = b.surface(TextureKind::Plaster, {0.75f, 0.78f, 0.72f, 1}, 0.5f);
  const Material lowerWall = b.surface(TextureKind::Plaster, {0.45f, 0.55f, 0.5f, 1}, 0.5f);
  const Material tiles = b.surface(TextureKind::Tiles, {0.9f, 0.9f, 0.88f, 1}, 0.5f);
  const Material woodFloor = b.surface(TextureKind::Wood, {0.8f, 0.75f, 0.7f, 1}, 0.4f);
  const Material ceiling = b.surface(TextureKind::Plaster, {0.6f, 0.6f, 0.58f, 1}, 0.3f);
  const Material wood = b.surface(TextureKind::Wood, {1, 1, 1, 1}, 1.0f);
  const Material metal = b.surface(TextureKind::Metal, {0.6f, 0.7f, 0.75f, 1}, 1.0f);
  const Material rust = b.surface(TextureKind::Rust, {1, 1, 1, 1}, 1.0f);
  const Material door = b.surface(TextureKind::Wood, {0.55f, 0.4f, 0.3f, 1}, 1.0f);

  const float corridorLength = 48, corridorWidth = 4, storey = 3.4f, wallHeight = 3.2f, t = 0.2f;
  const float roomDepth = 7, roomWidth = 8;
  // What remains of the storey after wall and ceiling: 3.4 - 3.2 - 0.05 = 0.15. The lower ceiling
  // fills 3.2 to 3.25 and the upper floor slab 3.25 to 3.4.
  const float ceilT = 0.05f, floorT = storey - wallHeight - ceilT;
  const int roomsPerSide = 6;
  for (int floor = 0; floor < 2; ++floor) {
    const float y0 = static_cast<float>(floor) * storey;
    const std::string f = "F" + std::to_string(floor);
    // Slabs under the corridor and both rows of rooms, in room-sized pieces so each gets its own lights.
    for (int i = 0; i < roomsPerSide; ++i) {
      // Room centres run -20, -12, -4, 4, 12, 20. Six rooms of 8 m make up the 48 m corridor
      // exactly, so a change to one of these three numbers needs a matching change to the others.
      const float x = -corridorLength * 0.5f + roomWidth * (static_cast<float>(i) + 0.5f);
      // Floor slabs fill the storey gap above the lower ceiling, so the two never share space.
      b.box(f + "CorridorFloor", {x, y0 - floorT * 0.5f, 0}, {roomWidth, floorT, corridorWidth}, tiles);
      b.box(f + "CorridorCeiling", {x, y0 + wallHeight + ceilT * 0.5f, 0}, {roomWidth, ceilT, corridorWidth}, ceiling);
      // Side is -1 or +1 and multiplies z offsets, so one set of numbers builds both rows as
      // mirror images. Adding side times an offset moves away from the corridor, subtracting it
      // moves towards it.
      for (int side = -1; side <= 1; side += 2) {
        const float zc = static_cast<float>(side) * (corridorWidth * 0.5f + roomDepth * 0.5f);
        const std::string r = f + "Room" + std::to_string(i) + (side < 0 ? "S" : "N");
        b.box(r + "Floor", {x, y0 - floorT * 0.5f, zc}, {roomWidth, floorT, roomDepth}, woodFloor);
        b.box(r + "Ceiling", {x, y0 + wallHeight + ceilT * 0.5f, zc}, {roomWidth, ceilT, roomDepth}, ceiling);
        // Corridor wall with a door gap, split into the parts left and right of it and the lintel.
        const float zw = static_cast<float>(side) * corridorWidth * 0.5f;
        const float doorX = x - roomWidth * 0.25f, doorW = 1.1f, doorH = 2.2f;
        // With the door centred at x - 2, the gap runs from x - 2.55 to x - 1.45. The left part is
        // then 1.45 m and the right part 5.45 m, which with the 1.1 m gap gives the full 8 m.
        const float leftLen = (doorX - doorW * 0.5f) - (x - roomWidth * 0.5f);
        const float rightLen = (x + roomWidth * 0.5f) - (doorX + doorW * 0.5f);
        b.box(r + "WallL", {x - roomWidth * 0.5f + leftLen * 0.5f, y0 + wallHeight * 0.5f, zw}, {leftLen, wallHeight, t}, plaster);
        b.box(r + "WallR", {x + roomWidth * 0.5f - rightLen * 0.5f, y0 + wallHeight * 0.5f, zw}, {rightLen, wallHeight, t}, plaster);
        b.box(r + "Lintel", {doorX, y0 + doorH + (wallHeight - doorH) * 0.5f, zw}, {doorW, wallHeight - doorH, t}, plaster);
        // The wall is 0.2 thick, so its corridor face lies 0.1 from zw. An offset of 0.11 puts the
        // 0.02 panel directly on that face instead of inside the wall.
        b.box(r + "Dado", {x, y0 + 0.6f, zw - static_cast<float>(side) * 0.11f}, {roomWidth - 0.1f, 1.2f, 0.02f}, lowerWall);
        // A door left ajar.
        b.box(r + "Door", {doorX - doorW * 0.5f + 0.05f, y0 + doorH * 0.5f, zw + static_cast<float>(side) * 0.45f},
              {0.05f, doorH, doorW - 0.05f}, door, 20.0f * static_cast<float>(side));
        // Back wall with windows (two pieces and a sill band) and the wall shared with the next room.
        const float zb = static_cast<float>(side) * (corridorWidth * 0.5f + roomDepth);
        // The low band ends at 1.0 m and the high one starts at 2.2 m; the piers fill only part of
        // the strip between them, and the rest is window.
        b.box(r + "BackLow", {x, y0 + 0.5f, zb}, {roomWidth, 1.0f, t}, plaster);
        b.box(r + "BackHigh", {x, y0 + 2.7f, zb}, {roomWidth, 1.0f, t}, plaster);
        for (int w = 0; w < 3; ++w) {
          // Piers stand at x - 3.7, x and x + 3.7, the outer two flush with the room's edges. That
          // leaves two openings of 3.1 m each.
          b.box(r + "Pier", {x - roomWidth * 0.5f + 0.3f + static_cast<float>(w) * (roomWidth - 0.6f) * 0.5f, y0 + 1.6f, zb},
                {0.6f, 1.2f, t}, plaster);
        }
        // Each room builds only the wall at its lower x edge, which also closes the room before
        // it. Building both edges would put two walls in the same place.
        b.box(r + "SideWall", {x - roomWidth * 0.5f, y0 + wallHeight * 0.5f, zc}, {t, wallHeight, roomDepth}, plaster);
        // Desks and chairs in rows, a teacher's desk, a blackboard and a rusty cabinet.
        for (int row = 0; row < 3; ++row) {
          for (int col = 0; col < 3; ++col) {
            const float dx = x - 2.2f + static_cast<float>(col) * 2.2f;
            const float dz = zc + static_cast<float>(side) * (-1.2f + static_cast<float>(row) * 1.6f);
            // A repeatable turn of -6, -3, 0, 3 or 6 degrees instead of a random one, so that runs
            // stay comparable. Row 1, column 2 in room 0 gives 13 % 5 = 3, hence 3 * 3 - 6 = 3
            // degrees; the chair turns twice as far.
            const float jitter = static_cast<float>((row * 7 + col * 3 + i) % 5) * 3.0f - 6.0f;
            b.box(r + "Desk", {dx, y0 + 0.72f, dz}, {1.2f, 0.05f, 0.6f}, wood, jitter);
            b.box(r + "DeskBody", {dx, y0 + 0.36f, dz + static_cast<float>(side) * 0.2f}, {1.1f, 0.7f, 0.05f}, metal, jitter);
            b.box(r + "Chair", {dx, y0 + 0.45f, dz - static_cast<float>(side) * 0.55f}, {0.45f, 0.05f, 0.45f}, wood, jitter * 2);
          }
        }
        b.box(r + "TeacherDesk", {x + 2.5f, y0 + 0.4f, zb - static_cast<float>(side) * 1.3f}, {1.6f, 0.8f, 0.8f}, wood);
        b.box(r + "Blackboard", {x + 3.9f, y0 + 1.6f, zc}, {0.05f, 1.2f, 3.0f},
              Material{{0.08f, 0.12f, 0.1f, 1}, TextureKind::None, {1, 1}, UvMode::Mesh, {0, 0, 0}, engine::BlendMode::Opaque, 0.05f, 8});
        // Half its 0.8 m width reaches from x - 3.5 to x - 3.9, exactly the inner face of the side
        // wall.
        b.box(r + "Cabinet", {x - 3.5f, y0 + 0.9f, zb - static_cast<float>(side) * 0.35f}, {0.8f, 1.8f, 0.45f}, rust);
      }
      // Lockers along the corridor.
      for (int k = 0; k < 4; ++k) {
        // A pitch of 0.5 m with 0.48 m boxes leaves 2 cm between lockers. They start right of the
        // door gap, and their backs touch the wall face at z = 1.9.
        b.box(f + "Locker", {x + 1.0f + static_cast<float>(k) * 0.5f, y0 + 0.95f, corridorWidth * 0.5f - 0.35f}, {0.48f, 1.9f, 0.5f},
              k == 2 ? rust : metal);
      }
    }
    // End walls of the corridor.
    b.box(f + "EndW", {-corridorLength * 0.5f, y0 + wallHeight * 0.5f, 0}, {t, wallHeight, corridorWidth}, plaster);
    b.box(f + "EndE", {corridorLength * 0.5f, y0 + wallHeight * 0.5f, 0}, {t, wallHeight, corridorWidth}, plaster);
  }
  // Stairs between the floors at the east end of the corridor.
  for (int s = 0; s < 17; ++s) {
    // Climbs westward from x = 23, each step 0.2 higher. The seventeenth tops out at 3.4, level
    // with the upper floor; 0.3 m treads on a 0.28 m run overlap slightly, so no gaps show.
    b.box("Step", {corridorLength * 0.5f - 1.0f - static_cast<float>(s) * 0.28f, static_cast<float>(s) * 0.2f + 0.1f, -1.2f},
          {0.3f, 0.2f, 1.4f}, tiles);
  }
  // Lamps: corridor and every other classroom; the rest of the school is dark.
  const Vec4 coldTube{0.75f, 0.85f, 1.0f, 1}, warmBulb{1.0f, 0.8f, 0.55f, 1};
  for (int floor = 0; floor < 2; ++floor) {
    const float y = static_cast<float>(floor) * storey + wallHeight - 0.2f;
    // Lamps at x = -18, -6, 6 and 18: 12 m apart with a range of 9, so neighbouring pools of light
    // overlap.
    for (int i = 0; i < 4; ++i) b.lamp({-18.0f + static_cast<float>(i) * 12.0f, y, 0}, coldTube, 1.6f, 9);
    for (int i = 0; i < 6; i += 2) {
      const float x = -corridorLength * 0.5f + roomWidth * (static_cast<float>(i) + 0.5f);
      // Rooms 0 and 4 are lit on the positive z side and room 2 on the negative one, three of the
      // twelve rooms on a floor.
      b.lamp({x, y, (i % 4 == 0 ? 1.0f : -1.0f) * (corridorWidth * 0.5f + roomDepth * 0.5f)}, warmBulb, 1.4f, 8);
    }
  }
  // Up to 19 lamps in all (4 + 3 per floor is 14; five more in the stairwell and on the landing).
  for (int i = 0; i < 5; ++i) {
    b.lamp({corridorLength * 0.5f - 2.0f - static_cast<float>(i) * 1.2f, 1.2f + static_cast<float>(i) * 1.0f, -1.6f}, warmBulb, 0.6f, 4);
  }

  // Blood on the corridor floor and walls (blended decals, drawn after the opaque pass) and the exit sign.
  engine::Material blood;
  blood.texture = TextureKind::Blood;
  blood.color = {0.9f, 0.9f, 0.9f, 1};
  // A pitch of 90 degrees lays a quad flat. The floor stains sit at y = 0.01 because the slab's
  // top is at 0, and coplanar surfaces would flicker.
  const struct {
    Vec3 p, angles, size;
  } stains[] = {{{-15, 0.01f, 0.3f}, {90, 20, 0}, {1.6f, 1.6f, 1}},   {{-9, 0.01f, -0.8f}, {90, 200, 0}, {1.1f, 1.1f, 1}},
                {{-12, 1.3f, 1.89f}, {0, 0, 0}, {1.4f, 1.4f, 1}},    {{3, 0.01f, 0.5f}, {90, 90, 0}, {2.0f, 2.0f, 1}},
                {{-17, 1.0f, -1.89f}, {0, 180, 10}, {1.0f, 1.4f, 1}}, {{10, 0.01f, -0.2f}, {90, 300, 0}, {1.3f, 1.3f, 1}}};
  for (const auto& st : stains) {
    // Made without box(), which has no way to choose a quad or turn shadow casting off, so the
    // renderer has to be counted here.
    GameObject* o = world.CreateObject("Blood");
    o->transform().setPosition(st.p);
    o->transform().setEulerAngles(st.angles);
    o->transform().setLocalScale(st.size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->primitive = engine::PrimitiveType::Quad;
    r->material = blood;
    r->castShadows = false;
    ++b.stats.renderers;
  }
  Material exitSign;
  exitSign.color = {0.1f, 0.6f, 0.2f, 1};
  exitSign.emission = {0.1f, 0.9f, 0.25f};
  b.box("ExitSign", {corridorLength * 0.5f - 0.15f, 2.6f, 0}, {0.05f, 0.3f, 0.8f}, exitSign);

  engine::RenderSettings& settings = world.service<engine::RenderSettings>();
  settings.ambientLight = {0.14f, 0.14f, 0.17f, 1};
  GameObject* fogObject = world.CreateObject("Fog");
  auto* fog = fogObject->AddComponent<engine::FogEffect>();
  fog->mode = engine::FogMode::Exponential;
  fog->density = 0.06f;
  fog->color = {0.03f, 0.03f, 0.04f, 1};

  GameObject* eye = world.CreateObject("Main Camera");
  eye->setTag("MainCamera");
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->fieldOfView = 60;
  cam->nearClipPlane = 0.05f;
  // From the corridor eye at x = -20 the east end wall is 44 m away, past this plane, so it is
  // clipped in that view.
  cam->farClipPlane = 30;
  // Parented to the camera with a local offset, so moving the camera for another view takes the
  // torch along.
  GameObject* torchObject = world.CreateObject("Torch", &eye->transform());
  torchObject->transform().setLocalPosition({0.25f, -0.25f, 0.1f});
  auto* torch = torchObject->AddComponent<engine::Light>();
  torch->type = engine::LightType::Spot;
  torch->spotAngle = 50;
  torch->intensity = 6;
  torch->range = 14;
  torch->shadows = true;
  torch->color = {1.0f, 0.95f, 0.85f, 1};
  ++b.stats.lights;

  views.camera = cam;
  views.corridorEye = {-20, 1.6f, -0.6f};
  views.corridorAngles = {4, 90, 0};
  // Inside the first room on the positive z side of the lower floor, one of those with a lamp.
  views.classroomEye = {-23.0f, 1.6f, 2.6f};
  views.classroomAngles = {18, 50, 0};
  views.stairsEye = {21.5f, 1.6f, 1.2f};
  views.stairsAngles = {-12, 245, 0};
  // The totals come to 1151 renderers and 20 lights, the torch included.
  return b.stats;
}

}  // namespace renderbench
