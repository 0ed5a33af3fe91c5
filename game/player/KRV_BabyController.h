#pragma once

#include "engine/core/Object.h"
#include "game/player/KRV_MyController.h"

namespace engine {
class GameObject;
}

namespace game {

// Steers the walking doll bomb. Kept for the scene data: nothing in the game
// switches to it (see KRV_PlayersManager::isBaby); a scene binding may.
class KRV_BabyController : public KRV_MyController {
 public:
  const char* typeName() const override { return "KRV_BabyController"; }

  void StartControlling() override;
  void DoUpdate() override;
  void BlockPlayer() override;
  void StopControlling() override;

  /// Puts the rope and the doll down where the controller is and lets them fall.
  void DismountDoll();
  /// Knocks the Grell down at the doll.
  void Explode();

  /// [Units: m/s] [Limits: >= 0]
  float dollSpeed = 1;
  engine::Ref<engine::GameObject> explosionEffect;
  engine::Ref<engine::GameObject> doll;
  engine::Ref<engine::GameObject> rope;
  engine::Ref<engine::GameObject> dynamite;
};

}  // namespace game
