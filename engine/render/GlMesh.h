#pragma once

#include <cstdint>

namespace engine {

class Mesh;

// A mesh's copy on the GPU: one vertex array with position, normal and UV at
// attribute slots 0, 1 and 2, and 32-bit indices.
class GlMesh {
 public:
  GlMesh() = default;
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  void upload(const Mesh& mesh);
  void draw() const;
  int indexCount() const { return indexCount_; }
  std::uint32_t uploadedVersion() const { return version_; }

 private:
  unsigned int vao_ = 0;
  unsigned int vbo_ = 0;
  unsigned int ibo_ = 0;
  int indexCount_ = 0;
  std::uint32_t version_ = 0;
};

}  // namespace engine
