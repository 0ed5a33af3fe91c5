/*
 * Gathers look input into yaw and pitch targets, eases the camera towards them and turns the
 * steered body with the yaw. LateUpdate reads the mouse, DoOrbit scales it, turnBy limits the
 * pitch, and then view and body are written. canLook gates this path: hiding, falling, capture and
 * game over switch it off, StartCamera and restoreView switch it on again. saveView has to come
 * before restoreView, and there is one saved pose, so a second save replaces the first.
 */
#include "game/player/KRV_SimpleSmoothMouseLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/links/StalkerLink.h"

namespace game {

KRV_SimpleSmoothMouseLook* KRV_SimpleSmoothMouseLook::instance = nullptr;

namespace {
bool inIntro() { return KRV_PlayerController::currentscanename == "KRV_Intro"; }

// The doll's controller while the player steers the doll bomb; otherwise none.
KRV_MyController* steeredDoll() {
  const KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  return manager && manager->isBaby ? manager->GetCurrentController() : nullptr;
}
}  // namespace

void KRV_SimpleSmoothMouseLook::Awake() { instance = this; }

void KRV_SimpleSmoothMouseLook::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_SimpleSmoothMouseLook::Start() {
  canLook = true;
  // Takes over the body's present heading; otherwise the first LateUpdate would swing the body
  // round to yaw 0.
  if (player) desiredX = engine::math::wrapAngle360(player->eulerAngles().y);
  world().time().setTargetFrameRate(60);
}

// The doll comes first while it is steered, so code that turns or saves "the body" then acts on
// the doll and leaves the player's body alone.
engine::Transform* KRV_SimpleSmoothMouseLook::bodyTransform() const {
  if (KRV_MyController* doll = steeredDoll()) return &doll->transform();
  if (player) return player.get();
  KRV_MyController* child = KRV_PlayersManager::CurrentChild();
  return child ? &child->transform() : nullptr;
}

engine::Transform* KRV_SimpleSmoothMouseLook::eyes() const {
  if (KRV_MyController* doll = steeredDoll()) return doll->eyesTrans.get();
  KRV_MyController* child = KRV_PlayersManager::CurrentChild();
  if (!child && player) child = player->gameObject().GetComponent<KRV_MyController>();
  return child ? child->eyesTrans.get() : nullptr;
}

bool KRV_SimpleSmoothMouseLook::mouseAndKeyboard() const {
  const KRV_PlayerMovement* walker = nullptr;
  const KRV_MyController* steering = steeredDoll();
  if (!steering) steering = KRV_PlayersManager::CurrentChild();
  if (steering) walker = steering->movement.get();
  if (!walker && player) walker = player->gameObject().GetComponent<KRV_PlayerMovement>();
  // With no walker found the answer is false, so the touch sensitivity applies.
  return walker && walker->currentControl == CurrentControl::Ispc;
}

void KRV_SimpleSmoothMouseLook::DoOrbit(engine::Vec2 delta) {
  if (!canLook) return;
  const float s = mouseAndKeyboard() ? pcSensitivity : sensivityValue;
  const float dt = world().time().deltaTime();
  // Scaled by the frame time: a 10 px drag at sensitivity 10 in a 1/60 s frame turns the view by
  // about 1.7 degrees.
  turnBy(delta * s * dt);
}

void KRV_SimpleSmoothMouseLook::turnBy(engine::Vec2 degrees) {
  desiredX += degrees.x;
  desiredY += (invertY ? 1.0f : -1.0f) * degrees.y;
  const KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  if (manager && manager->isBaby) {
    // The doll's view may not rise above level. A pitch of -20 carried over from the player's view
    // jumps to 0 with the first look input.
    desiredY = std::clamp(desiredY, 0.0f, 30.0f);
  } else {
    desiredY = std::clamp(desiredY, -kPitchLimit, kPitchLimit);
  }
}

void KRV_SimpleSmoothMouseLook::FixedUpdate() {
  const KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  if (!manager || !manager->isBaby || !canLook) return;
  engine::Transform* eye = eyes();
  if (!eye) return;
  engine::Vec3 target = eye->position();
  engine::RaycastHit hit;
  const engine::Vec3 from = eye->transformPoint(bumperRayOffset);
  // Looks backwards from the eye point for an obstacle within bumperDistanceCheck. A hit on the
  // eye's own transform does not count, and without a minZoomPosition the ray is not cast and the
  // rig stays aimed at the eyes.
  if (minZoomPosition &&
      engine::PhysicsWorld::Raycast(world(), from, -eye->forward(), &hit, bumperDistanceCheck) &&
      hit.transform != eye) {
    target = minZoomPosition->position();
  }
  const float dt = world().time().deltaTime();
  // Exponential easing, which covers the same share of the distance in a given time however it is
  // split into steps. With zoomSpeed 10 and a step of 0.02 s, k is about 0.18.
  const float k = std::clamp(1.0f - std::exp(-zoomSpeed * dt), 0.0f, 1.0f);
  transform().setPosition(glm::mix(transform().position(), target, k));
  if (engine::Transform* body = bodyTransform()) body->setEulerAngles({0, transform().eulerAngles().y, 0});
}

void KRV_SimpleSmoothMouseLook::LateUpdate() {
  if (!canLook) return;
  if (mouseAndKeyboard()) {
    const auto& input = world().service<engine::Input>();
    const engine::Vec2 mouse(input.GetAxis("Mouse X"), input.GetAxis("Mouse Y"));
    if (std::abs(mouse.x) > kMouseDeadZone || std::abs(mouse.y) > kMouseDeadZone) DoOrbit(mouse);
  }
  controllerLook();
  // At 60 frames per second the view covers a third of the remaining angle per frame. Frames
  // longer than 0.05 s would push the factor past 1 and overshoot the target, hence the clamp.
  const float t = std::clamp(world().time().deltaTime() * kViewBlend, 0.0f, 1.0f);
  if (camTransform) {
    const engine::Quat target = engine::math::fromEuler({desiredY, desiredX, 0});
    camTransform->setRotation(glm::slerp(camTransform->rotation(), target, t));
  }
  // The body takes the target yaw at once and without pitch, so it can be ahead of the smoothed
  // view for a few frames.
  if (engine::Transform* body = bodyTransform()) body->setEulerAngles({0, desiredX, 0});
}

void KRV_SimpleSmoothMouseLook::StartCamera() {
  // A turn towards the Grell left from a capture would go on writing the rig's rotation into the
  // new day.
  StopRoutine("turnRig");
  KRV_CameraMoveAnimation* rig = KRV_CameraMoveAnimation::instance;
  if (rig) rig->ResetAnimation();
  if (engine::Transform* e = eyes()) transform().setPosition(e->position());
  if (rig) rig->transform().setLocalPosition({0, 0, 0});
  const bool intro = inIntro();
  desiredX = intro ? 0.0f : kDayStartYaw;
  desiredY = kDayStartPitch;
  // Set directly as well as through the targets, so the day opens on this view instead of blending
  // over from the old one.
  if (camTransform) camTransform->setEulerAngles({desiredY, desiredX, 0});
  if (engine::Transform* body = bodyTransform()) body->setEulerAngles({0, intro ? 0.0f : kDayStartYaw, 0});
  canLook = true;
}

void KRV_SimpleSmoothMouseLook::ChangeCameraSensivity(float v) {
  sensivityValue = v;
  world().service<engine::Application>().store().setFloat("sensivityFactor", v);
}

// Blends from the rotation at the start by the share of time elapsed, so 0.05 s into a 0.2 s turn
// it is a quarter of the way. The cap at 1 makes the last frame land exactly on the target; a
// duration of 0 leaves the rotation unchanged.
engine::Routine KRV_SimpleSmoothMouseLook::turnRig(engine::Quat target, float seconds) {
  const engine::Quat from = transform().rotation();
  float elapsed = 0;
  while (elapsed < seconds) {
    co_await engine::NextFrame{};
    elapsed += world().time().deltaTime();
    transform().setRotation(glm::slerp(from, target, std::min(1.0f, elapsed / seconds)));
  }
}

void KRV_SimpleSmoothMouseLook::StartLookingGrell() {
  // Switched off before the early returns, so the view freezes even when there is no Grell to turn
  // to.
  canLook = false;
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
  StalkerLink* grell = StalkerLink::instance;
  if (!grell) return;
  const engine::Vec3 toHead = grell->headPoint() - transform().position();
  // A rig practically at the head point, within 0.00001 m, gives no usable direction to turn to.
  if (glm::dot(toHead, toHead) < 1e-10f) return;
  StartRoutine("turnRig", turnRig(engine::math::lookRotation(toHead), kLookAtGrellSeconds));
}

void KRV_SimpleSmoothMouseLook::OnFallInHole() {
  canLook = false;
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
}

// Stores no rig position, because restoreView takes that from the eyes. Without a body, the
// earlier body values stay.
void KRV_SimpleSmoothMouseLook::saveView() {
  if (engine::Transform* body = bodyTransform()) {
    playerLastDir = body->eulerAngles();
    lastPos = body->position();
  }
  lastDirection = transform().forward();
}

void KRV_SimpleSmoothMouseLook::restoreView() {
  if (engine::Transform* body = bodyTransform()) {
    body->setPosition(lastPos);
    body->setEulerAngles(playerLastDir);
  }
  // Read after the body is back in place, so that eyes carried along with the body give the
  // restored position and not the hiding place.
  if (engine::Transform* e = eyes()) transform().setPosition(e->position());
  transform().setRotation(engine::math::lookRotation(lastDirection));
  canLook = true;
}

void KRV_SimpleSmoothMouseLook::HideIn(KRV_FastHide* hide) {
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->CameraIdleAnimation();
  // Has to precede the moves below, or the way out would lead back to the hiding place's own
  // position. It also runs for a null hide, which leaves the view saved and frozen where it is.
  saveView();
  canLook = false;
  if (!hide) return;
  if (engine::Transform* body = bodyTransform(); body && hide->grellPositionDiscover) {
    body->setPosition(hide->grellPositionDiscover->position());
  }
  if (hide->camPosition) {
    transform().setPosition(hide->camPosition->position());
    transform().setRotation(engine::math::lookRotation(hide->camPosition->forward()));
  }
}

void KRV_SimpleSmoothMouseLook::HideOut(KRV_FastHide*) { restoreView(); }

// Moves only the rig: the body stays where it is and, unlike in HideIn, looking around remains
// possible.
void KRV_SimpleSmoothMouseLook::OnOpenWindow(engine::Vec3 pos) {
  saveView();
  transform().setPosition(pos);
  canLook = true;
}

void KRV_SimpleSmoothMouseLook::OnHideWindow() { restoreView(); }

// Saves whichever body is steered at this moment, so the player's pose is kept only if isBaby is
// not yet set. OnFinishUsingDoll likewise restores the player's body only once isBaby is cleared.
void KRV_SimpleSmoothMouseLook::OnUsedDoll() { saveView(); }

void KRV_SimpleSmoothMouseLook::OnFinishUsingDoll() { restoreView(); }

void KRV_SimpleSmoothMouseLook::StartGameOverAnimation() {
  // Nothing steers the view during the staging; the rig belongs to the animation now.
  canLook = false;
  // The capture's turn may still be running and would overwrite the staged rotation.
  StopRoutine("turnRig");
  if (gameOverAnim) {
    transform().setParent(&gameOverAnim->transform(), false);
    transform().setLocalPosition(offset);
    transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
  }
  // The walker puts the rig back at the eyes after every frame; left running it would drag the
  // staged view back to the capture spot.
  if (KRV_MyController* child = KRV_PlayersManager::CurrentChild()) {
    if (child->movement) child->movement->setEnabled(false);
  }
  if (transform().childCount() > 0) transform().child(0)->setLocalPosition({0, 0, 0});
  // A world rotation, set after the parenting so that it replaces the local one given above: the
  // view hangs upside down, whatever way gameOverAnim faces at this point.
  transform().setEulerAngles({0, 0, 180});
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
  if (gameOverAnim) gameOverAnim->SetActive(true);
  if (tourchlight) tourchlight->SetActive(false);
  if (gameoverlight) gameoverlight->SetActive(true);
  if (fireparticle) fireparticle->SetActive(true);
  KRV_AudioManager::Play("ritual_animation");
  scheduleGameOverPanel();
  if (StalkerLink::instance) StalkerLink::instance->SetPrayingInRitual();
}

void KRV_SimpleSmoothMouseLook::scheduleGameOverPanel() {
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (!ui) return;
  // Scheduled on the UI controller, the object the callback uses, and not on this rig.
  ui->Invoke("ShowGameOver", kGameOverPanelDelay, [ui] { ui->ShowGameOver(); });
}

}  // namespace game
