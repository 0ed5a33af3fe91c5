#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/links/NailedBoardLink.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class KRV_OpenCloseBehaviour;

// The board nailed over the lift shaft's shutter: when its last nail is pulled
// it drops away and the shutter can be raised.
class KRV_ElevatorBlockerBehaviour : public KRV_TouchableElement, public NailedBoardLink {
 public:
  /// Spin given to the board as it comes free (about its forward axis). [Units: N·m·s]
  static constexpr float kFreeSpin = 15.0f;

  const char* typeName() const override { return "KRV_ElevatorBlockerBehaviour"; }

  void Initialize() override;
  void Touched(bool byPlayer, bool trapPlayer) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnRemovedClavo(engine::Transform* clavo) override;

  std::vector<engine::Ref<engine::Transform>> clavos;
  bool used = false;
  /// The shaft's shutter, selectable once the board is free.
  engine::Ref<KRV_OpenCloseBehaviour> persiana;

 private:
  void freeBoard(float spin);
  engine::Ref<engine::Rigidbody> rb_;
};

}  // namespace game
