#pragma once

#include "engine/core/Object.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace game {

// The lift shaft's shutter: an ordinary shutter that becomes selectable when
// the board nailed over it comes free. The first time it is fully open the
// lift's call button becomes selectable too: until then the button is only a
// thing to stare at (its hint sound plays after a long look).
class KRV_PersianaElevatorBehaviour : public KRV_OpenCloseBehaviour {
 public:
  const char* typeName() const override { return "KRV_PersianaElevatorBehaviour"; }
  void OnFinishAction() override;

  /// Made selectable when the shutter first opens; optional.
  engine::Ref<KRV_TouchableElement> callButton;
};

// The lobby's entrance shutter: its push button raises it once, and only with power.
class KRV_PersianaEntranceBehaviour : public KRV_OpenCloseBehaviour {
 public:
  /// Local Z of the button pushed in and at rest. [Units: m]
  static constexpr float kButtonPushedZ = -5.296f;
  static constexpr float kButtonRestZ = -5.285f;
  static constexpr float kButtonSeconds = 0.15f;

  const char* typeName() const override { return "KRV_PersianaEntranceBehaviour"; }
  void Touched(bool byPlayer, bool trapPlayer) override;

  bool opened = false;
  /// The push button's moving part.
  engine::Ref<engine::Transform> button;
};

}  // namespace game
