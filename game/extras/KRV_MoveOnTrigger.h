#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class KRV_OpenCloseBehaviour;

// The trap that sets the second creature loose: it stands frozen wherever
// the scene keeps it until the player walks into this volume; then it is
// put behind the double door, the door bursts open and stays open for good.
// Fires once.
class KRV_MoveOnTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_MoveOnTrigger"; }
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// Stops the creature's path agent until the trap fires.
  void OffYsolde();

  /// The creature's object (it carries the stalker behaviour, a path agent).
  engine::Ref<engine::GameObject> objectToTeleport;
  /// Where the creature appears, and facing which way.
  engine::Ref<engine::Transform> targetObject;
  engine::Ref<KRV_OpenCloseBehaviour> rightdoor;
  engine::Ref<KRV_OpenCloseBehaviour> leftdoor;

  /// Time after the first frame at which the creature is frozen. [Units: s]
  static constexpr float kFreezeDelay = 1.0f;

 private:
  void setCreatureMoving(bool moving);
  static void burstOpen(KRV_OpenCloseBehaviour& door);
};

}  // namespace game
