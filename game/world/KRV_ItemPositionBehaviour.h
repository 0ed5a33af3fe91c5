#pragma once

#include "engine/core/Component.h"
#include "game/world/KRV_itemName.h"

namespace game {

// A spot inside a container for one kind of item; its transform gives the
// item's position and local rotation.
class KRV_ItemPositionBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_ItemPositionBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  KRV_itemName type = KRV_itemName::CABLE;
};

}  // namespace game
