/*
 * Builds triangle meshes by appending to a vertex array and an index array. The add methods leave
 * bounds and version untouched, so a batch of them must end with markChanged(), whereas append()
 * updates both itself.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

void Mesh::markChanged() {
  bounds_ = Bounds{};
  for (const MeshVertex& v : vertices_) bounds_.encapsulate(v.position);
  ++version_;
}

std::uint32_t Mesh::addVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
  vertices_.push_back({position, normal, uv});
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void Mesh::addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  addTriangle(a, b, c);
  addTriangle(a, c, d);
}

void Mesh::append(const Mesh& other, const Mat4& m) {
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(m));
  // A mirroring transform turns the winding inside out; flip it back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  // Taken before any vertex is added, because the other mesh counts its indices from 0: with 24
  // vertices already here, its index 3 becomes 27.
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.reserve(vertices_.size() + other.vertices_.size());
  for (const MeshVertex& v : other.vertices_) {
    vertices_.push_back({Vec3(m * Vec4(v.position, 1.0f)), glm::normalize(normalMatrix * v.normal), v.uv});
    bounds_.encapsulate(vertices_.back().position);
  }
  indices_.reserve(indices_.size() + other.indices_.size());
  // One or two leftover indices at the end do not form a triangle and are skipped.
  for (std::size_t i = 0; i + 2 < other.indices_.size(); i += 3) {
    const std::uint32_t a = base + other.indices_[i];
    const std::uint32_t b = base + other.indices_[i + 1];
    const std::uint32_t c = base + other.indices_[i + 2];
    if (mirrored) {
      addTriangle(a, c, b);
    } else {
      addTriangle(a, b, c);
    }
  }
  // Bounds grew with the new vertices; merging many meshes stays linear.
  ++version_;
}

}  // namespace engine
