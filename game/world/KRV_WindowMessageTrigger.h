#pragma once

#include "engine/core/Component.h"

namespace game {

// Shows the window tip the first time the player walks into its volume.
class KRV_WindowMessageTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_WindowMessageTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void OnTriggerEnter(engine::Collider& other) override;

  bool used = false;
};

}  // namespace game
