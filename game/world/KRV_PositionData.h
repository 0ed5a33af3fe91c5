#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/world/KRV_PositionPlace.h"
#include "game/world/KRV_PositionType.h"

namespace engine {
class Transform;
}

namespace game {

// One area of the school as the area registry keeps it.
struct KRV_PositionData {
  KRV_PositionPlace place = KRV_PositionPlace::START_ROOM;
  /// The centre marker; unset until it registers.
  engine::Ref<engine::Transform> centerPosition;
  /// Every marker of the area, in registration order.
  std::vector<engine::Ref<engine::Transform>> points;
  /// COMUN until the centre registers.
  KRV_PositionType type = KRV_PositionType::COMUN;
  bool needSchoolOpened = false;
};

}  // namespace game
