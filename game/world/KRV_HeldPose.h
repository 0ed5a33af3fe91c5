#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class KRV_TakeableObject;

// On a carried object whose model must read as held in the player's hands (the
// shotgun): the hand holds every object at 15 % of its size at one point, which
// turns a gun into a small toy floating ahead. While the player holds this
// object its model takes a pose of its own from the hand (a view model: its
// place, turn and size), and a light that shows it in the dark comes on; out of
// the hand the model's own pose comes back.
class KRV_HeldPose : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HeldPose"; }

  void Start() override;
  void LateUpdate() override;

  /// The model that takes the held pose; a child of this object.
  engine::Ref<engine::Transform> model;
  /// Its local pose while held, in this object's (held) space. [Units: m at the held scale, degrees]
  engine::Vec3 heldPosition{0, 0, 0};
  engine::Vec3 heldRotation{0, 0, 0};
  /// [Limits: > 0]
  engine::Vec3 heldScale{1, 1, 1};
  /// Shown only while held (a fill light on the gun).
  engine::Ref<engine::GameObject> heldOnly;

  bool held = false;

 private:
  void apply(bool inHand);

  KRV_TakeableObject* takeable_ = nullptr;
  engine::Vec3 restPosition_{0, 0, 0};
  engine::Quat restRotation_{1, 0, 0, 0};
  engine::Vec3 restScale_{1, 1, 1};
};

}  // namespace game
