/*
 * Adds the feet offset in world axes, so turning the body does not swing it.
 */
#include "engine/nav/NavMover.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"

namespace engine {

Vec3 NavMover::feet(const NavAgent& agent) const { return agent.transform().position() + agent.feetOffset; }

}  // namespace engine
