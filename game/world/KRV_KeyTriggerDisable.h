#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

// The trigger volume under the locker whose key falls once the locker-code
// note is used: the falling prop vanishes into it and the real key appears.
class KRV_KeyTriggerDisable : public engine::Component {
 public:
  static KRV_KeyTriggerDisable* Instance;
  /// From the prop's arrival to the real key showing. [Units: s]
  static constexpr float kRevealDelay = 2.5f;

  const char* typeName() const override { return "KRV_KeyTriggerDisable"; }
  bool wantsFrameCalls() const override { return false; }
  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// The particle effect shown while the key falls.
  engine::Ref<engine::GameObject> CircelPartical;
  /// The falling key prop; kinematic until the note is used.
  engine::Ref<engine::Rigidbody> keyobj;
  /// The takeable key revealed at the end.
  engine::Ref<engine::GameObject> RealKey;
};

}  // namespace game
