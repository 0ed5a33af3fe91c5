#pragma once

#include "engine/core/Component.h"

namespace game {

// The blood overlay: each time it is shown, its splashes lie at new angles.
class KRV_BloodDecalsBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_BloodDecalsBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void OnEnable() override;
};

}  // namespace game
