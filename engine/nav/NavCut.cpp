/*
 * Keeps one box cut in the navmesh in step with this component: enabling or refreshing adds or
 * updates it, disabling removes it, and handle_ is 0 while there is none.
 */
#include "engine/nav/NavCut.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavCutBox.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void NavCut::OnEnable() { apply(); }

void NavCut::OnDisable() {
  if (handle_ == 0) return;
  if (NavMeshSurface* surface = world().findService<NavMeshSurface>()) {
    surface->navMesh().removeCut(handle_);
    surface->navMesh().refresh();
  }
  handle_ = 0;
}

void NavCut::Refresh() {
  if (!isActiveAndEnabled()) return;
  apply();
}

void NavCut::apply() {
  NavMesh& mesh = world().service<NavMeshSurface>().navMesh();
  NavCutBox box;
  box.center = transform().position() + transform().rotation() * center;
  // rectangle.y runs along z: a rectangle of 1 by 3 with height 2 gives half extents 0.5, 1 and
  // 1.5.
  box.halfExtents = Vec3(std::max(0.0f, rectangle.x), std::max(0.0f, height), std::max(0.0f, rectangle.y)) * 0.5f;
  box.yawDegrees = transform().eulerAngles().y;
  if (handle_ == 0) {
    handle_ = mesh.addCut(box);
  } else {
    mesh.setCut(handle_, box);
  }
  mesh.refresh();
}

}  // namespace engine
