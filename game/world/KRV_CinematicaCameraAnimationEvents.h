#pragma once

#include "engine/core/Component.h"

namespace game {

// On the cinematic camera: its escape clip calls StartRunning where the run begins.
class KRV_CinematicaCameraAnimationEvents : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_CinematicaCameraAnimationEvents"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;

  void StartRunning();
};

}  // namespace game
