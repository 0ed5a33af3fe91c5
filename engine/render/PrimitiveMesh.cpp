/*
 * Builds the built-in shapes as new meshes around the origin. Flat shapes are made of quads whose
 * winding follows from the axes passed in, while round ones revolve a profile about Y and take
 * each triangle's winding from its vertex normals. Every builder finishes with markChanged(), and
 * the bounds table repeats the same dimensions without building anything.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Quad seen from outside: `r` is the viewer's right, `t` the viewer's up,
// both half-sized; corners go up then right so the front faces the viewer.
void addFace(Mesh& m, const Vec3& center, const Vec3& n, const Vec3& r, const Vec3& t) {
  // The order a, b, c makes the front face point along cross(t, r), so `n` must point that way
  // too; nothing checks it. With r = +X and t = +Y that is -Z, as for the front of the box.
  const auto a = m.addVertex(center - r - t, n, {0, 0});
  const auto b = m.addVertex(center - r + t, n, {0, 1});
  const auto c = m.addVertex(center + r + t, n, {1, 1});
  const auto d = m.addVertex(center + r - t, n, {1, 0});
  m.addQuad(a, b, c, d);
}

// Revolves a profile (radius, height, profile normal) about the Y axis. The
// first and last profile points may have radius 0 (poles).
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;
  float normalY;
  // Texture v shared by the whole ring; u comes from the angle.
  float v;
};

// Chooses the winding whose face normal agrees with the sum of the vertex normals, so callers may
// pass the corners in either order. The vertices must already be in the mesh with outward normals.
void addTriangleFacingOut(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& vs = m.vertices();
  const Vec3 face = glm::cross(vs[b].position - vs[a].position, vs[c].position - vs[a].position);
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate at a pole
  const Vec3 n = vs[a].normal + vs[b].normal + vs[c].normal;
  if (glm::dot(face, n) >= 0) {
    m.addTriangle(a, b, c);
  } else {
    m.addTriangle(a, c, b);
  }
}

// Each ring gets segments + 1 vertices: the last one repeats the first position but has u = 1
// instead of 0, so the texture does not run backwards across the seam. Angle 0 lies on +Z.
void lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices().size());
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * 2.0f * math::kPi;
      const float cx = std::sin(angle);
      const float cz = std::cos(angle);
      m.addVertex({cx * p.radius, p.y, cz * p.radius}, glm::normalize(Vec3(cx * p.normalRadial, p.normalY, cz * p.normalRadial)),
                  {u, p.v});
    }
  }
  for (std::size_t ring = 0; ring + 1 < profile.size(); ++ring) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With 24 segments a ring has 25 vertices, so ring 1, s = 3 gives i0 = base + 28 and j0 =
      // base + 53, the vertex straight across on the next ring.
      const std::uint32_t i0 = base + static_cast<std::uint32_t>(ring) * columns + s;
      const std::uint32_t i1 = i0 + 1;
      const std::uint32_t j0 = i0 + columns;
      const std::uint32_t j1 = j0 + 1;
      // On a ring at a pole all positions coincide, so one triangle of each pair has no area and
      // is dropped. Rounding can leave a tiny radius there, which the area threshold also catches.
      addTriangleFacingOut(m, i0, j0, j1);
      addTriangleFacingOut(m, i0, j1, i1);
    }
  }
}

// Fan around a centre vertex. The rim has its own vertices with a vertical normal, so a cylinder
// keeps a hard edge between cap and side.
void disc(Mesh& m, float y, float radius, float normalY, int segments) {
  const Vec3 n(0, normalY, 0);
  const auto center = m.addVertex({0, y, 0}, n, {0.5f, 0.5f});
  const auto first = static_cast<std::uint32_t>(m.vertices().size());
  for (int s = 0; s <= segments; ++s) {
    const float angle = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * math::kPi;
    m.addVertex({std::sin(angle) * radius, y, std::cos(angle) * radius}, n,
                {0.5f + 0.5f * std::sin(angle), 0.5f + 0.5f * std::cos(angle)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    addTriangleFacingOut(m, center, first + s, first + s + 1);
  }
}

}  // namespace

const char* primitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::None: return "None";
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Sphere: return "Sphere";
  }
  return "None";
}

std::shared_ptr<Mesh> PrimitiveMesh::create(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box: return box();
    case PrimitiveType::Plane: return plane();
    case PrimitiveType::Quad: return quad();
    case PrimitiveType::Cylinder: return cylinder();
    case PrimitiveType::Capsule: return capsule();
    case PrimitiveType::Sphere: return sphere();
    case PrimitiveType::None: break;
  }
  // None ends up here and still gets a valid pointer, to a mesh with no triangles.
  auto m = std::make_shared<Mesh>("None");
  m->markChanged();
  return m;
}

// These sizes must be kept in step with the builders by hand. Coarse round meshes can be smaller
// than their box: a 6-segment cylinder reaches only about 0.433 along X, not 0.5.
Bounds PrimitiveMesh::bounds(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
    case PrimitiveType::Sphere: return Bounds::fromCenterSize({0, 0, 0}, {1, 1, 1});
    case PrimitiveType::Plane: return Bounds::fromCenterSize({0, 0, 0}, {1, 0, 1});
    case PrimitiveType::Quad: return Bounds::fromCenterSize({0, 0, 0}, {1, 1, 0});
    case PrimitiveType::Cylinder:
    case PrimitiveType::Capsule: return Bounds::fromCenterSize({0, 0, 0}, {1, 2, 1});
    case PrimitiveType::None: break;
  }
  return Bounds{};
}

std::shared_ptr<Mesh> PrimitiveMesh::box() {
  auto m = std::make_shared<Mesh>("Box");
  const float h = 0.5f;
  // Each face: outward normal, viewer's right, viewer's up (seen from outside).
  addFace(*m, {0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});   // front (-Z)
  addFace(*m, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});    // back (+Z)
  addFace(*m, {h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});     // right (+X)
  addFace(*m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});  // left (-X)
  addFace(*m, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});     // top (+Y)
  addFace(*m, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, -h});  // bottom (-Y)
  // Adding vertices does not grow the bounds, so this comes after the last face.
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> PrimitiveMesh::plane() {
  auto m = std::make_shared<Mesh>("Plane");
  addFace(*m, {0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> PrimitiveMesh::quad() {
  auto m = std::make_shared<Mesh>("Quad");
  addFace(*m, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> PrimitiveMesh::sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>("Sphere");
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    // Here v follows the angle, not the height. Ring 4 of 16 has v = 0.25 and phi = 45 degrees,
    // giving radius and depth below the centre of about 0.354 each.
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * math::kPi;  // 0 at the bottom pole
    const float ny = -std::cos(phi);
    const float nr = std::sin(phi);
    profile.push_back({0.5f * nr, 0.5f * ny, nr, ny, v});
  }
  lathe(*m, profile, segments);
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> PrimitiveMesh::cylinder(int segments) {
  auto m = std::make_shared<Mesh>("Cylinder");
  // Two rings with purely radial normals make the side; a cap sharing them would be shaded as if
  // rounded.
  lathe(*m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
  disc(*m, 1.0f, 0.5f, 1.0f, segments);
  disc(*m, -1.0f, 0.5f, -1.0f, segments);
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> PrimitiveMesh::capsule(int segments, int capRings) {
  auto m = std::make_shared<Mesh>("Capsule");
  const float radius = 0.5f;
  const float half = 0.5f;  // half the straight part
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    const float phi = static_cast<float>(r) / static_cast<float>(capRings) * 0.5f * math::kPi;
    const float ny = -std::cos(phi);
    const float nr = std::sin(phi);
    const float y = -half + radius * ny;
    // v follows the height from -1 to 1, so the bottom cap covers 0 to 0.25, the straight part
    // 0.25 to 0.75 and the top cap the rest.
    profile.push_back({radius * nr, y, nr, ny, (y + 1.0f) * 0.5f});
  }
  // Starts again at the equator, half a unit above and below the centre in turn: the lathe joins
  // the last ring of the bottom cap to this first ring, and that strip is the straight wall.
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    const float phi = static_cast<float>(r) / static_cast<float>(capRings) * 0.5f * math::kPi;
    const float ny = std::sin(phi);
    const float nr = std::cos(phi);
    const float y = half + radius * ny;
    profile.push_back({radius * nr, y, nr, ny, (y + 1.0f) * 0.5f});
  }
  lathe(*m, profile, segments);
  m->markChanged();
  return m;
}

}  // namespace engine
