#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// A scripted scare: when the player walks in facing a given way, its object
// shows only while the Grell is far enough away.
class KRV_HorrorTrigger : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HorrorTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  /// Found by the tag "Player" at start.
  engine::Ref<engine::Transform> player;
  /// The scare to show.
  engine::Ref<engine::GameObject> horrorObject;
  /// The scare shows only while the Grell is farther than this. [Units: m]
  float radius = 5;
  /// Range of the player's yaw minus 180 in which the trigger acts. [Units: degrees]
  float minYRotation = -100;
  float maxYRotation = -50;
};

}  // namespace game
