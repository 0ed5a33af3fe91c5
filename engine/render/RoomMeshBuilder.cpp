#include "engine/render/RoomMeshBuilder.h"

#include <algorithm>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// A wall in its own 2-D frame: s along the wall (viewer's right seen from
// inside), y up. `origin` is the point s = 0, y = 0.
struct WallFrame {
  Vec3 origin;
  Vec3 right;   // unit, direction of growing s
  Vec3 normal;  // unit, into the room
  float length;
  float sFromOffset(float offset, bool flipped) const { return length * 0.5f + (flipped ? -offset : offset); }
};

// Rectangle on the wall plane, facing the room. Corners go up then right, which
// with the viewer's right/up makes the front face point at the viewer.
void addRect(Mesh& m, const WallFrame& w, float s0, float s1, float y0, float y1, float uOrigin) {
  if (s1 - s0 < 1e-4f || y1 - y0 < 1e-4f) return;
  const auto p = [&](float s, float y) { return w.origin + w.right * s + Vec3(0, y, 0); };
  const auto a = m.addVertex(p(s0, y0), w.normal, {uOrigin + s0, y0});
  const auto b = m.addVertex(p(s0, y1), w.normal, {uOrigin + s0, y1});
  const auto c = m.addVertex(p(s1, y1), w.normal, {uOrigin + s1, y1});
  const auto d = m.addVertex(p(s1, y0), w.normal, {uOrigin + s1, y0});
  m.addQuad(a, b, c, d);
}

// A face given by a corner, two edge vectors and its normal; the winding is
// chosen so the front faces along `normal`.
void addPanel(Mesh& m, const Vec3& corner, const Vec3& e1, const Vec3& e2, const Vec3& normal, Vec2 uvSize) {
  Vec3 a = corner, b = corner + e1, c = corner + e1 + e2, d = corner + e2;
  Vec2 ua{0, 0}, ub{uvSize.x, 0}, uc{uvSize.x, uvSize.y}, ud{0, uvSize.y};
  if (glm::dot(glm::cross(b - a, c - a), normal) < 0) {
    std::swap(b, d);
    std::swap(ub, ud);
  }
  const auto ia = m.addVertex(a, normal, ua);
  const auto ib = m.addVertex(b, normal, ub);
  const auto ic = m.addVertex(c, normal, uc);
  const auto id = m.addVertex(d, normal, ud);
  m.addQuad(ia, ib, ic, id);
}

struct Span {
  float s0, s1, y0, y1;
};

}  // namespace

RoomGeometry RoomMeshBuilder::build(const RoomDesc& desc) {
  const float hx = desc.size.x * 0.5f;
  const float hz = desc.size.z * 0.5f;
  const float height = desc.size.y;
  RoomGeometry g;
  g.floor = std::make_shared<Mesh>("RoomFloor");
  g.walls = std::make_shared<Mesh>("RoomWalls");
  g.ceiling = std::make_shared<Mesh>("RoomCeiling");

  if (desc.floor) {
    // Seen from above, right is +X and up is +Z.
    addPanel(*g.floor, {-hx, 0, -hz}, {desc.size.x, 0, 0}, {0, 0, desc.size.z}, {0, 1, 0}, {desc.size.x, desc.size.z});
    for (auto& v : g.floor->vertices()) v.uv = {v.position.x, v.position.z};
  }
  if (desc.ceiling) {
    addPanel(*g.ceiling, {-hx, height, -hz}, {desc.size.x, 0, 0}, {0, 0, desc.size.z}, {0, -1, 0},
             {desc.size.x, desc.size.z});
    for (auto& v : g.ceiling->vertices()) v.uv = {v.position.x, v.position.z};
  }

  // Walls seen from inside; `flipped` says the wall's s runs against the world axis the offset is measured on.
  struct WallDef {
    RoomWall wall;
    WallFrame frame;
    bool flipped;
  };
  const WallDef walls[] = {
      {RoomWall::North, {{-hx, 0, hz}, {1, 0, 0}, {0, 0, -1}, desc.size.x}, false},
      {RoomWall::South, {{hx, 0, -hz}, {-1, 0, 0}, {0, 0, 1}, desc.size.x}, true},
      {RoomWall::East, {{hx, 0, hz}, {0, 0, -1}, {-1, 0, 0}, desc.size.z}, true},
      {RoomWall::West, {{-hx, 0, -hz}, {0, 0, 1}, {1, 0, 0}, desc.size.z}, false},
  };
  float uOrigin = 0;
  for (const WallDef& w : walls) {
    std::vector<Span> holes;
    for (const RoomOpening& o : desc.openings) {
      if (o.wall != w.wall) continue;
      const float c = w.frame.sFromOffset(o.offset, w.flipped);
      Span h{std::max(0.0f, c - o.width * 0.5f), std::min(w.frame.length, c + o.width * 0.5f), std::max(0.0f, o.sill),
             std::min(height, o.sill + o.height)};
      if (h.s1 - h.s0 > 1e-4f && h.y1 - h.y0 > 1e-4f) holes.push_back(h);
    }
    std::sort(holes.begin(), holes.end(), [](const Span& a, const Span& b) { return a.s0 < b.s0; });
    // Clip overlaps so the strips below never cover each other.
    for (std::size_t i = 1; i < holes.size(); ++i) holes[i].s0 = std::max(holes[i].s0, holes[i - 1].s1);
    std::erase_if(holes, [](const Span& h) { return h.s1 - h.s0 <= 1e-4f; });

    float s = 0;
    for (const Span& h : holes) {
      addRect(*g.walls, w.frame, s, h.s0, 0, height, uOrigin);      // solid strip before the hole
      addRect(*g.walls, w.frame, h.s0, h.s1, 0, h.y0, uOrigin);     // below (sill)
      addRect(*g.walls, w.frame, h.s0, h.s1, h.y1, height, uOrigin);  // above (lintel)
      s = h.s1;
      if (desc.wallThickness > 0) {
        const Vec3 out = -w.frame.normal * desc.wallThickness;
        const Vec3 up(0, 1, 0);
        const Vec3 p00 = w.frame.origin + w.frame.right * h.s0 + up * h.y0;
        const Vec3 p10 = w.frame.origin + w.frame.right * h.s1 + up * h.y0;
        const Vec3 p01 = w.frame.origin + w.frame.right * h.s0 + up * h.y1;
        const float wd = h.s1 - h.s0, ht = h.y1 - h.y0, th = desc.wallThickness;
        addPanel(*g.walls, p00, out, up * ht, w.frame.right, {th, ht});    // left jamb faces right
        addPanel(*g.walls, p10, out, up * ht, -w.frame.right, {th, ht});   // right jamb faces left
        addPanel(*g.walls, p01, out, w.frame.right * wd, -up, {th, wd});   // head faces down
        if (h.y0 > 1e-4f) addPanel(*g.walls, p00, out, w.frame.right * wd, up, {th, wd});  // window sill faces up
      }
    }
    addRect(*g.walls, w.frame, s, w.frame.length, 0, height, uOrigin);
    uOrigin += w.frame.length;
  }
  g.floor->markChanged();
  g.walls->markChanged();
  g.ceiling->markChanged();
  return g;
}

}  // namespace engine
