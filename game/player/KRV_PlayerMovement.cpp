/*
 * Turns the input axes into a walking velocity in each physics step, hands it to the character
 * controller and paces the footstep sounds by the motion that results. FixedUpdate drives the
 * chain: ReadInput fills m_Input, currentSpeed picks the pace, a ground probe bends the move along
 * the slope, and ProgressStepCycle decides whether a step is due. Start has to find the character
 * controller first, because Update and FixedUpdate return early without one.
 */
#include "game/player/KRV_PlayerMovement.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"

namespace game {

void KRV_PlayerMovement::Start() {
  m_CharacterController.reset(gameObject().GetComponent<engine::CharacterController>());
  m_AudioSource.reset(gameObject().GetComponent<engine::AudioSource>());
  m_StepCycle = 0;
  // Both values are 0 here, so the first movement that advances the cycle already passes the
  // threshold and a step sounds at once, not after a full interval.
  m_NextStep = m_StepCycle / 2;
  // The player's walking keys, before the first step reads them.
  world().service<KRV_ControlBindings>().ensureLoaded();
  resolveFootsteps();
  if (m_FootstepSounds.size() < 2) {
    world().log().warning(gameObject().path() + ": KRV_PlayerMovement needs at least two footstep sounds.");
  }
}

// Keeps footstepClips_ parallel to m_FootstepSounds, index for index. Without an audio system it
// still adds a null per name, so the sizes match and PlayFootStepAudio does not resolve again at
// every step.
void KRV_PlayerMovement::resolveFootsteps() {
  footstepClips_.clear();
  auto* audio = world().findService<engine::AudioSystem>();
  for (const std::string& name : m_FootstepSounds) {
    footstepClips_.push_back(audio ? audio->clips().get(name) : nullptr);
  }
}

float KRV_PlayerMovement::currentSpeed() const {
  const KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  // Doll mode is tested before the stance, so it gives the slow pace even when the player's
  // controller is standing. With no controller found at all, the standing speed applies.
  if (manager && manager->isBaby) return kCrouchingSpeed;
  const KRV_MyController* player = gameObject().GetComponent<KRV_MyController>();
  if (!player) player = KRV_PlayersManager::CurrentChild();
  return (!player || player->standup) ? kStandingSpeed : kCrouchingSpeed;
}

void KRV_PlayerMovement::Update() {
  if (!m_CharacterController) return;
  const bool grounded = m_CharacterController->isGrounded();
  if (!m_PreviouslyGrounded && grounded) m_MoveDir.y = 0;
  m_PreviouslyGrounded = grounded;
}

void KRV_PlayerMovement::ReadInput() {
  auto& input = world().service<engine::Input>();
  if (currentControl == CurrentControl::Ismobile) {
    m_Input = {input.GetVirtualAxis("Horizontal"), input.GetVirtualAxis("Vertical")};
    return;
  }
  m_Input = {input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
  if (joystick) joystick->UpdateFromPC(m_Input.x, m_Input.y);
}

void KRV_PlayerMovement::FixedUpdate() {
  engine::CharacterController* body = m_CharacterController.get();
  if (!body) return;
  ReadInput();
  const float speed = currentSpeed();
  const float dt = world().time().fixedDeltaTime();

  engine::Transform& t = transform();
  engine::Vec3 forward = t.forward();
  // A zero-length forward is left as it is, since dividing by its length would fill the move with
  // NaN.
  const float forwardLength = glm::length(forward);
  if (forwardLength > 0) forward /= forwardLength;
  // Not normalised: half a deflection walks at half speed, a full diagonal faster than straight.
  engine::Vec3 desiredMove = forward * m_Input.y + t.right() * m_Input.x;

  engine::RaycastHit hit;
  const bool onSomething = engine::PhysicsWorld::SphereCast(
      world(), t.position(), body->radius, engine::Vec3(0, -1, 0), &hit, body->height / 2.0f,
      engine::PhysicsWorld::kAllLayers, engine::QueryTriggerInteraction::Ignore);
  // A zero normal stands for "nothing below"; the length test then skips the projection, as
  // normalising a zero vector has no valid result.
  const engine::Vec3 normal = onSomething ? hit.normal : engine::Vec3(0, 0, 0);
  if (glm::dot(normal, normal) >= std::numeric_limits<float>::epsilon()) {
    // Only x and z of the projected move are used. Straight up a 45 degree slope, a push of 1
    // becomes 0.5 across and 0.5 up, so at 3.2 m/s the body advances 1.6 m/s horizontally.
    desiredMove = engine::math::projectOnPlane(desiredMove, glm::normalize(normal));
  }

  m_MoveDir.x = desiredMove.x * speed;
  m_MoveDir.z = desiredMove.z * speed;
  if (body->isGrounded()) {
    m_MoveDir.y = -m_StickToGroundForce;
  } else {
    // Unlike x and z, which are rewritten in each step, y carries over while airborne, so the fall
    // speeds up from step to step.
    m_MoveDir += world().service<engine::PhysicsWorld>().gravity() * m_GravityMultiplier * dt;
  }
  m_CollisionFlags = body->Move(m_MoveDir * dt);
  ProgressStepCycle(speed);
}

void KRV_PlayerMovement::ProgressStepCycle(float speed) {
  const float velocity = glm::length(m_CharacterController->velocity());
  const float dt = world().time().fixedDeltaTime();
  if (velocity > 0 && (m_Input.x != 0 || m_Input.y != 0)) {
    m_StepCycle += (velocity + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten)) * dt;
  }
  if (!(m_StepCycle > m_NextStep)) return;
  // Counted from the current cycle rather than the old threshold, so an overshoot never causes a
  // burst of steps. A step that falls due in the air is dropped, not postponed.
  m_NextStep = m_StepCycle + m_StepInterval;
  PlayFootStepAudio();
}

void KRV_PlayerMovement::PlayFootStepAudio() {
  if (!m_CharacterController || !m_CharacterController->isGrounded()) return;
  if (footstepClips_.size() != m_FootstepSounds.size()) resolveFootsteps();
  // Index 0 holds the clip played last, so the same step never sounds twice in a row.
  if (footstepClips_.size() < 2) return;
  const int n = world().random().range(1, static_cast<int>(footstepClips_.size()));
  if (m_AudioSource && footstepClips_[static_cast<std::size_t>(n)]) {
    m_AudioSource->PlayOneShot(footstepClips_[static_cast<std::size_t>(n)]);
  }
  // Names and clips are swapped together; otherwise the two lists would stop matching and a later
  // resolve would lose track of the clip played last.
  std::swap(footstepClips_[static_cast<std::size_t>(n)], footstepClips_[0]);
  std::swap(m_FootstepSounds[static_cast<std::size_t>(n)], m_FootstepSounds[0]);
}

void KRV_PlayerMovement::LateUpdate() {
  // Steering the doll, the look rig follows it on its own.
  if (KRV_PlayersManager::instance && KRV_PlayersManager::instance->isBaby) return;
  if (m_Camera && eyesPosition) m_Camera->setPosition(eyesPosition->position());
}

}  // namespace game
