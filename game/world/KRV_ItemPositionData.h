#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_itemName.h"

namespace engine {
class Transform;
}

namespace game {

// One item the shuffle deals into a container, and its kind.
struct KRV_ItemPositionData {
  KRV_itemName type = KRV_itemName::CABLE;
  /// The item object to place.
  engine::Ref<engine::Transform> item;
};

}  // namespace game
