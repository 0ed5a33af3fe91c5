#pragma once

#include "engine/core/Component.h"
#include "game/world/KRV_PositionPlace.h"
#include "game/world/KRV_PositionType.h"

namespace game {

// One point of an area; the centre marker also carries the area's kind.
class KRV_PositionBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_PositionBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  /// Registers with the area registry before the first frame.
  void Start() override;

  KRV_PositionPlace place = KRV_PositionPlace::START_ROOM;
  KRV_PositionType type = KRV_PositionType::COMUN;
  /// This marker is the area's centre and carries its type.
  bool isCenter = false;
  /// The area is reachable only once the school has been opened.
  bool needSchoolOpened = false;
};

}  // namespace game
