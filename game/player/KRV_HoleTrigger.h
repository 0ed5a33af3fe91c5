#pragma once

#include "engine/core/Component.h"

namespace game {

// A trigger volume over a hole: the player falls in and the day ends.
class KRV_HoleTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HoleTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
