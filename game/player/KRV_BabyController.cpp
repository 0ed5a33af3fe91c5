/*
 * Runs the doll from start to blast: StartControlling places it and starts the count-down, then
 * each DoUpdate pushes it forward along its own facing. The `blocked` flag gates that walk;
 * BlockPlayer sets it and StartControlling clears it. OnExploded shows the flash and stops the
 * doll, while Explode separately passes the blast point to the Grell.
 */
#include "game/player/KRV_BabyController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/SetShown.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"

namespace game {

namespace {

constexpr float kBlastSeconds = 1.0f;  // [Units: s] how long the flash of the blast shows

// Position comes first, so the body starts falling from `at` once it is no longer kinematic. A
// null object is skipped.
void dropHere(const engine::Ref<engine::GameObject>& object, const engine::Vec3& at) {
  if (!object) return;
  object->transform().setPosition(at);
  object->SetActive(true);
  if (auto* body = object->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
}

}  // namespace

void KRV_BabyController::StartControlling() {
  KRV_GameUIController* ui = hud();
  if (ui) ui->SetBloodInCamera(false);
  // This also clears canAnimate, so step and idle clips stay off during the doll's walk until
  // ResetAnimation is called.
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
  if (ui) {
    setShown(ui->pauseButton, true);
    setShown(ui->standupButton, false);
    setShown(ui->fastHiddingUI, false);
    setShown(ui->joystickUI, false);
  }
  if (playerStartPosition) {
    transform().setPosition(playerStartPosition->position());
    transform().setRotation(engine::math::lookRotation(playerStartPosition->forward()));
  }
  if (controller) controller->setEnabled(true);
  if (movement) movement->setEnabled(true);
  isHidden = false;
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->StartCamera();
  // StopControlling leaves this set from the previous run; without clearing it, a second doll
  // would never walk.
  blocked = false;
  knowsGrellFollowsHim = false;
  canPlayTensionSound = true;
  if (ui) ui->DollCountDown();
  if (auto* own = gameObject().GetComponent<engine::AudioSource>()) own->Play();
}

void KRV_BabyController::DoUpdate() {
  if (blocked) return;
  if (controller) {
    // The path follows the transform's forward, so turning the doll bends its walk. At dollSpeed 1
    // and a 0.02 s frame it asks for 0.02 m.
    controller->Move(transform().forward() * dollSpeed * world().time().deltaTime());
    lastVelocity = glm::length(controller->velocity());
  }
  KRV_MyController::DoUpdate();
}

// Setting `blocked` stops the base class's update as well as the walk, because DoUpdate returns
// before both.
void KRV_BabyController::BlockPlayer() {
  if (movement) movement->setEnabled(false);
  hasTouchableInFront = false;
  blocked = true;
  hideActionControls();
  if (movement && movement->joystick) movement->joystick->Reset();
}

void KRV_BabyController::StopControlling() {
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->canLook = false;
  if (movement) movement->setEnabled(false);
  BlockPlayer();
  setShown(doll, false);
}

void KRV_BabyController::DismountDoll() {
  const engine::Vec3 here = transform().position();
  dropHere(rope, here);
  dropHere(doll, here);
}

// The callback holds its own reference to the effect and needs nothing else of this controller to
// hide it a second later.
void KRV_BabyController::OnExploded() {
  if (explosionEffect) {
    explosionEffect->transform().setPosition(transform().position());
    explosionEffect->SetActive(true);
    Invoke("HideBlast", kBlastSeconds, [fx = explosionEffect] { setShown(fx, false); });
  }
  StopControlling();
}

void KRV_BabyController::Explode() {
  if (!StalkerLink::instance) return;
  // Without a doll object the blast is centred on the controller itself.
  StalkerLink::instance->StartRagDoll(doll ? doll->transform().position() : transform().position());
}

}  // namespace game
