#pragma once

#include "engine/core/MathTypes.h"

namespace engine {

class NavAgent;

// How a NavAgent's body moves. The agent decides the displacement of a frame
// (steering plus gravity); the mover carries it out against the world and
// says whether the body stands on the ground. One mover moves the transform
// along the navmesh; a physics build moves a character controller instead.
class NavMover {
 public:
  virtual ~NavMover() = default;
  /// Moves the agent's body by up to `displacement`. [Units: m]
  virtual void Move(NavAgent& agent, const Vec3& displacement) = 0;
  /// Whether the body stood on the ground after the last Move.
  virtual bool grounded() const = 0;
  /// Where the body's feet are: by default the transform's position plus the
  /// agent's feet offset. [Units: m]
  virtual Vec3 feet(const NavAgent& agent) const;
};

}  // namespace engine
