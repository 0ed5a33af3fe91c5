#pragma once

#include "engine/core/Component.h"

namespace game {

// On the Grell's model: the walk clip's DoStop and DoContinue events drag
// and release the stride between AI ticks (the next tick sets the speed again).
class KRV_ZombieAnimationController : public engine::Component {
 public:
  /// [Units: m/s]
  static constexpr float kStopSpeed = 0.45f;
  static constexpr float kContinueSpeed = 1.05f;

  const char* typeName() const override { return "KRV_ZombieAnimationController"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void OnDestroy() override;

  void DoStop();
  void DoContinue();
};

}  // namespace game
