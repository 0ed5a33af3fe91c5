#pragma once

#include "game/world/KRV_TakeableObject.h"

namespace game {

// The exit door's key.
class KRV_MasterKeyBehaviour : public KRV_TakeableObject {
 public:
  const char* typeName() const override { return "KRV_MasterKeyBehaviour"; }
  /// Picks it up, and reports every pick-up.
  void Touched(bool byPlayer, bool trapPlayer) override;
};

}  // namespace game
