#pragma once

#include "engine/core/Object.h"
#include "engine/nav/NavMover.h"

namespace engine {

class CharacterController;

// Moves the agent through its character controller, so the body collides
// and slides like every other character and its contacts reach the object's
// components; grounded is the controller's own. The feet are the bottom of
// the capsule, which follows the controller when its height changes (a
// crawling body is lower).
class NavControllerMover final : public NavMover {
 public:
  explicit NavControllerMover(CharacterController& controller);
  void Move(NavAgent& agent, const Vec3& displacement) override;
  bool grounded() const override;
  Vec3 feet(const NavAgent& agent) const override;

 private:
  Ref<CharacterController> controller_;
};

}  // namespace engine
