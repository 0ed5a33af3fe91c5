#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class GameObject;
}

namespace game {

// The ritual's fire pit, lit with the match box; the skeleton takes no piece before.
class KRV_FireBehivour : public KRV_TouchableElement {
 public:
  static constexpr int kMatchBoxId = 153;
  /// The fire burns. Belongs to the loaded scene: every load of the school starts it unlit.
  static bool Fireon;

  const char* typeName() const override { return "KRV_FireBehivour"; }
  void Awake() override;
  void OnDestroy() override;
  void Touched(bool byPlayer, bool trapPlayer) override;

  /// The flames.
  engine::Ref<engine::GameObject> Fire;
};

}  // namespace game
