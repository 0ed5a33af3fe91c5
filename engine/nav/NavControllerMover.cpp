/*
 * Carries an agent's displacement to a character controller; once that controller is gone, the
 * agent counts as grounded and its feet come from the base class.
 */
#include "engine/nav/NavControllerMover.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CharacterController.h"

namespace engine {

NavControllerMover::NavControllerMover(CharacterController& controller) : controller_(&controller) {}

void NavControllerMover::Move(NavAgent&, const Vec3& displacement) {
  // Without its controller (destroyed under us) the body stays where it is.
  if (CharacterController* c = controller_.get()) c->Move(displacement);
}

bool NavControllerMover::grounded() const {
  const CharacterController* c = controller_.get();
  return c ? c->isGrounded() : true;
}

Vec3 NavControllerMover::feet(const NavAgent& agent) const {
  const CharacterController* c = controller_.get();
  if (!c) return NavMover::feet(agent);
  // A capsule is at least as tall as its two end caps: height 0.5 with radius 0.4 counts as 0.8,
  // so the bottom lies 0.4 below the centre.
  const float halfHeight = std::max(c->height, 2.0f * c->radius) * 0.5f;
  return agent.transform().position() + c->center - Vec3(0.0f, halfHeight, 0.0f) + agent.feetOffset;
}

}  // namespace engine
