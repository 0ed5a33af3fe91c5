#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class GameObject;
}

namespace game {

class KRV_TrapDoorBlockerBehaviour;

// A nail in a board, pulled with the hammer (which stays in the hand).
class KRV_ClavoBehaviour : public KRV_TouchableElement {
 public:
  const char* typeName() const override { return "KRV_ClavoBehaviour"; }

  void Touched(bool byPlayer, bool trapPlayer) override;

  /// The trap door's board, if the nail holds it.
  engine::Ref<KRV_TrapDoorBlockerBehaviour> blocker;
  /// The lift shaft's board, if the nail holds it (an object whose board answers NailedBoardLink).
  engine::Ref<engine::GameObject> persianaBlocker;
};

}  // namespace game
