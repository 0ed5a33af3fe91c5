#pragma once

#include "game/world/KRV_TakeableObject.h"

namespace game {

// The locker-code note: an ordinary takeable that its locker recognises by id.
class KRV_LockerCodeBehaviour : public KRV_TakeableObject {
 public:
  const char* typeName() const override { return "KRV_LockerCodeBehaviour"; }
};

}  // namespace game
