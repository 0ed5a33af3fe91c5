#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/player/CurrentControl.h"

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
class Transform;
}  // namespace engine

namespace game {

class KRV_Joystick;

// Walks the player's body with its character controller in the physics step,
// from the stick's virtual axes or the keyboard axes, and keeps the footstep
// rhythm. Other parts enable and disable it to allow or stop walking.
class KRV_PlayerMovement : public engine::Component {
 public:
  /// [Units: m/s]
  static constexpr float kStandingSpeed = 3.2f;
  static constexpr float kCrouchingSpeed = 1.5f;

  const char* typeName() const override { return "KRV_PlayerMovement"; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  /// Stride factor of the step cycle when not walking. [Limits: > 0]
  float m_RunstepLenghten = 1.0f;
  /// Downward speed that keeps the body on the ground. [Units: m/s] [Limits: >= 0]
  float m_StickToGroundForce = 10.0f;
  /// Scale of the physics gravity while airborne. [Limits: >= 0]
  float m_GravityMultiplier = 2.0f;
  /// Step-cycle distance between footsteps. [Units: m of cycle] [Limits: > 0]
  float m_StepInterval = 5.0f;
  /// Footstep clips by name; at least two (index 0 is never picked directly).
  std::vector<std::string> m_FootstepSounds;
  /// The camera rig, placed at the eyes after every frame.
  engine::Ref<engine::Transform> m_Camera;
  engine::Ref<engine::Transform> eyesPosition;
  CurrentControl currentControl = CurrentControl::Ismobile;
  engine::Ref<KRV_Joystick> joystick;
  /// The stride factor is 1 when set.
  bool m_IsWalking = true;

  // Run-time state, readable for tests and the automation interface.
  /// x sideways, y forward.
  engine::Vec2 m_Input{0, 0};
  engine::Vec3 m_MoveDir{0, 0, 0};
  engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
  bool m_PreviouslyGrounded = false;
  float m_StepCycle = 0;
  float m_NextStep = 0;

 private:
  float currentSpeed() const;
  void ReadInput();
  void ProgressStepCycle(float speed);
  void PlayFootStepAudio();
  void resolveFootsteps();

  engine::Ref<engine::CharacterController> m_CharacterController;
  engine::Ref<engine::AudioSource> m_AudioSource;
  std::vector<std::shared_ptr<const engine::AudioClip>> footstepClips_;
};

}  // namespace game
