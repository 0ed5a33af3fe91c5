/*
 * Turns touch drags into a wanted yaw and pitch, then eases the scene towards them. Update gathers
 * finger movement into desiredX and desiredY; LateUpdate blends the player to the yaw and the
 * camera to the pitch. The static touch manager holds which finger looks and which one moves, so
 * it is shared with whatever else reads it.
 */
#include "game/player/KRV_FirstPersonCamera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/player/KRV_Touch_Control_Manager.h"

namespace game {

namespace {
constexpr float kPitchLimit = 90.0f;  // [Units: degrees]
constexpr float kBlend = 20.0f;       // [Units: 1/s]
}  // namespace

void KRV_FirstPersonCamera::Start() {
  // Starts from the player's present heading; otherwise the first LateUpdate would begin turning
  // him towards 0.
  if (player) desiredX = engine::math::wrapAngle360(player->eulerAngles().y);
}

void KRV_FirstPersonCamera::touchLookPass() {
  const auto& touches = world().service<engine::Input>().touches();
  const float dt = world().time().deltaTime();
  for (const engine::Touch& touch : touches) {
    if (touch.phase == engine::TouchPhase::Began) {
      // The first finger to claim the look keeps it until it lifts or is cancelled; later fingers
      // cannot take it over.
      if (!KRV_Touch_Control_Manager::islooking) {
        KRV_Touch_Control_Manager::lookTouchID = touch.fingerId;
        KRV_Touch_Control_Manager::islooking = true;
      }
    } else if (touch.phase == engine::TouchPhase::Moved) {
      if (touch.fingerId != KRV_Touch_Control_Manager::lookTouchID) continue;
      // A 10 px drag at sensitivity 6 in a 0.02 s frame adds 1.2 degrees.
      desiredX += touch.deltaPosition.x * sensitivityX * dt;
      desiredY += (invertY ? 1.0f : -1.0f) * touch.deltaPosition.y * sensitivityY * dt;
      desiredY = std::clamp(desiredY, -kPitchLimit, kPitchLimit);
    } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
      if (touch.fingerId == KRV_Touch_Control_Manager::lookTouchID) KRV_Touch_Control_Manager::islooking = false;
    }
  }
}

void KRV_FirstPersonCamera::Update() {
  const auto& input = world().service<engine::Input>();
  if (!canLook || input.touchCount() == 0) return;
  // Each finger other than the stick's runs the pass, as the controls were tuned with it.
  const int fingers = input.touchCount();
  // Every pass walks all touches again, so movement adds up: with two fingers besides the stick's,
  // that 1.2 degrees is applied twice, giving 2.4.
  for (int i = 0; i < fingers; ++i) {
    const engine::Touch& touch = input.GetTouch(i);
    if (KRV_Touch_Control_Manager::isMoving && touch.fingerId == KRV_Touch_Control_Manager::moveTouchID) continue;
    touchLookPass();
  }
}

void KRV_FirstPersonCamera::LateUpdate() {
  // A 0.02 s frame covers 0.4 of the remaining turn; from 0.05 s up the clamp gives 1 and the turn
  // completes without overshoot.
  const float t = std::clamp(world().time().deltaTime() * kBlend, 0.0f, 1.0f);
  if (camTransform) {
    // The camera keeps its current yaw and is given only pitch, as heading belongs to the player.
    const float yaw = camTransform->eulerAngles().y;
    camTransform->setRotation(glm::slerp(camTransform->rotation(), engine::math::fromEuler({desiredY, yaw, 0}), t));
  }
  if (player) player->setRotation(glm::slerp(player->rotation(), engine::math::fromEuler({0, desiredX, 0}), t));
}

}  // namespace game
