#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Triangle geometry on the CPU: plain data that physics, navigation and
// tests can read without a GL context. Winding: for a triangle (a, b, c),
// cross(b - a, c - a) points out of the front face. Whoever edits the arrays
// calls markChanged() so the renderer uploads the new version.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  std::vector<MeshVertex>& vertices() { return vertices_; }
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  std::vector<std::uint32_t>& indices() { return indices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const Bounds& bounds() const { return bounds_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  /// Bumped by markChanged(); lets GPU copies notice edits.
  std::uint32_t version() const { return version_; }

  /// Recomputes the bounds and bumps the version.
  void markChanged();

  /// Adds a vertex and returns its index.
  std::uint32_t addVertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
  void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  /// A quad a-b-c-d in order around its front face (same winding rule).
  void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  /// Appends another mesh transformed by `m` (normals by its inverse transpose); bounds and version follow.
  void append(const Mesh& other, const Mat4& m);

 private:
  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
  std::uint32_t version_ = 0;
};

}  // namespace engine
