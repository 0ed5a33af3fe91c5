#pragma once

#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "game/links/NailedBoardLink.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace game {

// The board nailed over the trap door: it stays put until the last nail is
// pulled, then it is knocked loose, opens the passage to the Grell and falls.
class KRV_TrapDoorBlockerBehaviour : public KRV_TouchableElement, public NailedBoardLink {
 public:
  /// Scale of the knock that sends a freed or pushed board off. [Units: N·m·s per unit of torque]
  static constexpr float kKnock = 15.0f;

  KRV_TrapDoorBlockerBehaviour() { startInteractuable = true; }

  const char* typeName() const override { return "KRV_TrapDoorBlockerBehaviour"; }

  void OnRemovedClavo(engine::Transform* clavo) override;
  void Touched(bool byPlayer, bool trapPlayer) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// The nails still in.
  std::vector<engine::Ref<engine::Transform>> clavos;
  /// Never set by the game; a board marked used only answers "cant_remove".
  bool used = false;
  engine::Ref<engine::GameObject> grellEntranceTrigger;
  /// The passage blocker (an easy-mode blocker) switched off when the board falls.
  engine::Ref<engine::GameObject> seeCollider;
  /// The knock given when the last nail goes, before kKnock. [Units: N·m·s]
  engine::Vec3 torque{0, 0, 1};
  /// Disabled once the board is free.
  engine::Ref<engine::BoxCollider> bc;

 private:
  engine::Rigidbody* body() const;
};

}  // namespace game
