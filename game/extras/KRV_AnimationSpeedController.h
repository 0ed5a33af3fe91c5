#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

// Plays an object's animator faster (or slower) than it was made: a figure
// that twitches, a swing that hurries.
class KRV_AnimationSpeedController : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_AnimationSpeedController"; }
  void Start() override;

  /// The same object's animator when not set.
  engine::Ref<engine::Animator> animator;
  /// [Limits: any; 1 is as made]
  float speedMultiplier = 2;
};

}  // namespace game
