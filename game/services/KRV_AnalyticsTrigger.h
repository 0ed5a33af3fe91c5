#pragma once

#include "engine/core/Component.h"

namespace game {

// A trigger volume that reports a milestone once per install, the first time
// the player walks through it.
class KRV_AnalyticsTrigger : public engine::Component {
 public:
  enum AnalyticsTriggerType { EXIT_ROOM = 0 };

  const char* typeName() const override { return "KRV_AnalyticsTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void OnTriggerEnter(engine::Collider& other) override;

  AnalyticsTriggerType type = EXIT_ROOM;
};

}  // namespace game
