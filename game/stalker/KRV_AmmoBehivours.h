#pragma once

#include "game/world/KRV_TakeableObject.h"

namespace game {

// A box of shells beside the gun box. Touched while the gun is in hand it
// fills the gun and, unless the gun was already full from a reload, is used up.
class KRV_AmmoBehivours : public KRV_TakeableObject {
 public:
  static KRV_AmmoBehivours* Instance;

  const char* typeName() const override { return "KRV_AmmoBehivours"; }

  void Awake() override;
  void OnDestroy() override;
  /// Reloads the gun in the player's hand; it is never picked up.
  void Touched(bool byPlayer, bool trapPlayer) override;
};

}  // namespace game
