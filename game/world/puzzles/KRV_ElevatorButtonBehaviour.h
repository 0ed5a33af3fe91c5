#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

class KRV_ElevatorBehaviour;

// The lift's call button: sends a working, idle cage down and back up.
class KRV_ElevatorButtonBehaviour : public KRV_TouchableElement {
 public:
  /// Travel of the press along the button's up axis, and each half of it. [Units: m, s]
  static constexpr float kPressDepth = 0.03f;
  static constexpr float kPressSeconds = 0.15f;

  const char* typeName() const override { return "KRV_ElevatorButtonBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  engine::Ref<KRV_ElevatorBehaviour> elevator;
};

// The lift's machinery: the oil bottle repairs it.
class KRV_ElevatorMechanicSystemBehaviour : public KRV_TouchableElement {
 public:
  static constexpr int kOilId = 510;

  const char* typeName() const override { return "KRV_ElevatorMechanicSystemBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  engine::Ref<KRV_ElevatorBehaviour> elevator;
};

}  // namespace game
