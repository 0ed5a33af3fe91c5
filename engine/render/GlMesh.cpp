/*
 * Copies a mesh's vertices and indices into GPU buffers and draws them as triangles. The first
 * upload() creates the objects and records the vertex layout; later ones refill the same buffers,
 * and draw() uses the index count of the last one. All of this needs a current GL context, as does
 * destroying an uploaded mesh.
 */
#include "engine/render/GlMesh.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/Mesh.h"

namespace engine {

GlMesh::~GlMesh() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMesh::upload(const Mesh& mesh) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  } else {
    glBindVertexArray(vao_);
    // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only the
    // vertex buffer must be bound again before refilling.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)),
               mesh.vertices().data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  indexCount_ = static_cast<int>(mesh.indices().size());
  // Lets a caller compare versions and see whether the mesh has changed since this upload.
  version_ = mesh.version();
}

void GlMesh::draw() const {
  if (!vao_ || indexCount_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
