#pragma once

#include "engine/core/Object.h"
#include "game/player/KRV_HiddenElement.h"

namespace engine {
class Transform;
}

namespace game {

// A quick hiding spot (under a bed, behind a curtain): its trigger volume is
// where the hide button is offered; hiding parks the camera at camPosition
// and the body at grellPositionDiscover, where the Grell would find it.
class KRV_FastHide : public KRV_HiddenElement {
 public:
  const char* typeName() const override { return "KRV_FastHide"; }

  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnHide();
  void OnExitHide();

  /// Where the camera goes while hidden.
  engine::Ref<engine::Transform> camPosition;
  /// Where the body is parked while hidden, and where the Grell comes to discover it.
  engine::Ref<engine::Transform> grellPositionDiscover;
};

}  // namespace game
