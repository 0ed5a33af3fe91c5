#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_TrapDoorBehaviour;

// Sits on the trap door's trigger volume, which is a separate object from the
// swinging lid (a trigger on the lid would swing away with it), and hands
// every stay in the volume to the trap door.
class KRV_TrapDoorTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_TrapDoorTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void OnTriggerStay(engine::Collider& other) override;

  engine::Ref<KRV_TrapDoorBehaviour> trapDoor;
};

}  // namespace game
