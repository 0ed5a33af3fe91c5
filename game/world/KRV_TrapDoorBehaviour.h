#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "game/links/GrellTrapDoorLink.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace game {

// The start room's trap door: pushed, it swings open under physics; once it
// lies open it goes still, is heard, and the passage below is the Grell's
// too. Outside the easiest mode the Grell shuts and re-arms it when it passes
// by without chasing the player. It answers the Grell's room search through
// GrellTrapDoorLink.
class KRV_TrapDoorBehaviour : public KRV_OpenCloseBehaviour, public GrellTrapDoorLink {
 public:
  /// Below this dot of its up with world up the lid counts as open and is no longer selectable.
  static constexpr float kOpenedTilt = 0.3f;
  /// Below this it lies open and comes to rest.
  static constexpr float kRestingTilt = 0.02f;
  /// The push that swings it open. [Units: N·m·s]
  static constexpr float kPushImpulse = 15.0f;
  /// How loud it is when it falls open. [Units: m]
  static constexpr float kOpenNoise = 25.0f;

  const char* typeName() const override { return "KRV_TrapDoorBehaviour"; }

  void Initialize() override;
  void Touched(bool byPlayer, bool trapPlayer) override;
  /// Shut and armed again.
  void Reset() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  /// A collider stays in `trigger` this physics step (the trigger's object passes it on).
  void OnTriggerStayOpen(engine::Collider& other);

  // ---- GrellTrapDoorLink.
  bool used() const override { return isUsed; }
  engine::Transform* movingPart() const override { return &moving(); }

  /// The trap door has fallen open.
  bool isUsed = false;
  /// World pose captured at initialisation.
  engine::Vec3 originalPosition{0, 0, 0};
  engine::Vec3 euler{0, 0, 0};
  /// Enabled while the trap door lies open; the Grell passing through it shuts the door.
  engine::Ref<engine::BoxCollider> trigger;
  /// Activated while the passage is open (the Grell crawls through it).
  engine::Ref<engine::GameObject> grellEntranceTrigger;
  /// The passage blocker (an easy-mode blocker): on while armed, off once open.
  engine::Ref<engine::GameObject> seeCollider;

 private:
  void whileTouching();
  void setSeeCollider(bool on);
  engine::Rigidbody* body() const;
};

}  // namespace game
