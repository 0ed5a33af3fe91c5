#pragma once

#include "engine/nav/NavMover.h"

namespace engine {

// Moves the agent's transform over the navmesh: horizontal motion slides
// along the mesh and stops at its edges, the feet follow the floor's height
// up and down steps (within the climb), and a body above the floor falls
// under the agent's gravity until it lands. Without a mesh the body moves
// freely on the horizontal and counts as grounded, as there is no floor to
// fall to.
class NavTransformMover final : public NavMover {
 public:
  void Move(NavAgent& agent, const Vec3& displacement) override;
  bool grounded() const override { return grounded_; }

 private:
  bool grounded_ = true;
};

}  // namespace engine
