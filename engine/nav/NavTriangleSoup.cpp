/*
 * Collects triangles in three flat arrays: three floats per vertex, and three indices plus one
 * area per triangle. The add methods only append, and each must keep indices and areas in step
 * because the triangle count comes from the areas alone. Bounds and hash read the raw arrays, so
 * the hash depends on the order in which geometry was added.
 */
#include "engine/nav/NavTriangleSoup.h"

#include <algorithm>
#include <cstring>

namespace engine {

int NavTriangleSoup::addVertex(const Vec3& v) {
  const int index = vertexCount();
  vertices_.push_back(v.x);
  vertices_.push_back(v.y);
  vertices_.push_back(v.z);
  return index;
}

// Corners are not shared with earlier triangles; each call adds three new vertices.
void NavTriangleSoup::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, NavArea area) {
  indices_.push_back(addVertex(a));
  indices_.push_back(addVertex(b));
  indices_.push_back(addVertex(c));
  areas_.push_back(area);
}

void NavTriangleSoup::addBox(const Vec3& center, const Vec3& h, const Quat& rotation, NavArea area) {
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the corner number pick the positive side of x, y and z, so corner 5 is
    // +x, -y, +z. The face table relies on this numbering.
    const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    corner[i] = center + rotation * local;
  }
  const int base = vertexCount();
  for (const Vec3& c : corner) addVertex(c);
  // Two triangles for each face, as corner index quads.
  static const int kFaces[6][4] = {
      {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
      {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
      {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
  };
  for (const auto& f : kFaces) {
    // The quad is split along its first diagonal: 0, 2, 6, 4 becomes 0, 2, 6 and 0, 6, 4.
    const int tri[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
    for (int k = 0; k < 6; ++k) indices_.push_back(base + tri[k]);
    areas_.push_back(area);
    areas_.push_back(area);
  }
}

void NavTriangleSoup::addMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const Mat4& transform,
                              NavArea area) {
  const int base = vertexCount();
  for (const Vec3& v : vertices) addVertex(Vec3(transform * Vec4(v, 1.0f)));
  const int count = static_cast<int>(vertices.size());
  // One or two leftover indices at the end are ignored.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Indices are checked in the mesh's own numbering, before base is added. A triangle with a bad
    // one is dropped whole, but its vertices stay and still count in the bounds.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    indices_.push_back(base + a);
    indices_.push_back(base + b);
    indices_.push_back(base + c);
    areas_.push_back(area);
  }
}

void NavTriangleSoup::clear() {
  vertices_.clear();
  indices_.clear();
  areas_.clear();
}

void NavTriangleSoup::bounds(Vec3& min, Vec3& max) const {
  if (vertices_.empty()) {
    min = max = Vec3(0.0f);
    return;
  }
  // Starting from a real vertex keeps the world origin out of the bounds when the geometry lies
  // far from it.
  min = max = Vec3(vertices_[0], vertices_[1], vertices_[2]);
  for (size_t i = 0; i < vertices_.size(); i += 3) {
    const Vec3 v(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
}

namespace {

// FNV-1a: simple, stable across runs and machines of the same endianness,
// which is all a local cache key needs.
void mix(std::uint64_t& h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}

}  // namespace

std::uint64_t NavTriangleSoup::hash() const {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Hashing the counts first separates inputs whose arrays would otherwise join into the same run
  // of bytes.
  const std::uint64_t counts[3] = {vertices_.size(), indices_.size(), areas_.size()};
  mix(h, counts, sizeof(counts));
  mix(h, vertices_.data(), vertices_.size() * sizeof(float));
  mix(h, indices_.data(), indices_.size() * sizeof(int));
  mix(h, areas_.data(), areas_.size() * sizeof(NavArea));
  return h;
}

}  // namespace engine
