#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class GameObject;
}

namespace game {

class KRV_ManequinBehaviour;

// The rope the mannequin hangs from; the scissors cut it (and stay in the hand).
class KRV_ManequinActionBehaviour : public KRV_TouchableElement {
 public:
  static KRV_ManequinActionBehaviour* instance;

  const char* typeName() const override { return "KRV_ManequinActionBehaviour"; }

  void Initialize() override;
  void OnDestroy() override;
  void Touched(bool byPlayer, bool trapPlayer) override;

  /// Never set by the game; a used rope ignores touches.
  bool used = false;
  engine::Ref<KRV_ManequinBehaviour> manequin;
  engine::Ref<engine::GameObject> rope;
};

}  // namespace game
