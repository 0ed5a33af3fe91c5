#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// The intro's scare: the Grell is not there when the player wakes; a moment
// later it stands at the end of the corridor, humming, and comes for him.
class KRV_IntroAppearance : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_IntroAppearance"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void Appear();

  /// Shown when the time has come (inactive in the scene until then).
  engine::Ref<engine::GameObject> target;
  /// [Units: s] [Limits: >= 0]
  float delay = 3.0f;
  /// Named sound played as it appears; empty for none.
  std::string sound = "tarareo1";
};

}  // namespace game
