/*
 * Slides the feet across the mesh first, then settles their height from the floor found there and
 * the grounded state left by the previous move.
 */
#include "engine/nav/NavTransformMover.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void NavTransformMover::Move(NavAgent& agent, const Vec3& displacement) {
  Transform& body = agent.transform();
  const NavMesh& mesh = agent.world().service<NavMeshSurface>().navMesh();
  const Vec3 feet = agent.feetPosition();
  Vec3 onFloor;
  if (!mesh.moveAlongSurface(feet, feet + Vec3(displacement.x, 0.0f, displacement.z), onFloor)) {
    body.setPosition(body.position() + Vec3(displacement.x, 0.0f, displacement.z));
    grounded_ = true;
    return;
  }
  float y = feet.y + displacement.y;
  const float floor = onFloor.y;
  // With a climb of 0.4 m, a floor 0.3 m below pulls a grounded body down, while an airborne one
  // keeps falling.
  if (y <= floor || (grounded_ && y - floor <= mesh.settings().agentClimb)) {
    // Landed, or walking down a step: keep the feet on the floor.
    y = floor;
    grounded_ = true;
  } else {
    grounded_ = false;
  }
  // Applying the change of the feet, not their position, preserves the transform's offset from
  // them.
  body.setPosition(body.position() + Vec3(onFloor.x - feet.x, y - feet.y, onFloor.z - feet.z));
}

}  // namespace engine
