#pragma once

#include "engine/core/Object.h"
#include "game/player/KRV_MyController.h"

namespace engine {
class GameObject;
}

namespace game {

// Steers the walking doll bomb: the doll button's launcher hands control to it
// from a hiding place, the doll walks on by itself and the player turns it with
// the view, until the count-down ends in the blast.
class KRV_BabyController : public KRV_MyController {
 public:
  const char* typeName() const override { return "KRV_BabyController"; }

  /// The doll is no new game: it leaves the play counter and "start_game" to the player.
  void Start() override {}
  void StartControlling() override;
  void DoUpdate() override;
  void BlockPlayer() override;
  void StopControlling() override;

  /// Puts the rope and the doll down where the controller is and lets them fall.
  void DismountDoll();
  /// Knocks the Grell down at the doll.
  void Explode();
  /// The count-down's blast took the doll: the flash where it stood, and the doll stops and goes.
  void OnExploded();

  /// [Units: m/s] [Limits: >= 0]
  float dollSpeed = 1;
  engine::Ref<engine::GameObject> explosionEffect;
  engine::Ref<engine::GameObject> doll;
  engine::Ref<engine::GameObject> rope;
  engine::Ref<engine::GameObject> dynamite;
};

}  // namespace game
