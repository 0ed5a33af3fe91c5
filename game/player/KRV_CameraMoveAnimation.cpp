/*
 * Plays the camera holder's clips and turns their events into sounds and screens. Step and idle
 * clips run only while canAnimate is set: StopAllAnimations clears it and ResetAnimation restores
 * it. The death and hole clips ignore that flag, so they can follow a stop. The end of the fall
 * brings up the blood, then the new-day panel.
 */
#include "game/player/KRV_CameraMoveAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"

namespace game {

KRV_CameraMoveAnimation* KRV_CameraMoveAnimation::instance = nullptr;

namespace {

const char* const kIdle = "KRV_Camera_Idle";
const char* const kStep = "KRV_Step";
const char* const kDie = "KRV_die";
const char* const kDieCrawl = "KRV_die_crawl";
const char* const kDieHole = "KRV_dieHole";

}  // namespace

void KRV_CameraMoveAnimation::Awake() {
  instance = this;
  anim.reset(gameObject().GetComponent<engine::Animation>());
  if (!anim) return;
  // These names must match the events stored in the clips; an object without an Animation
  // registers none, and the clip calls then do nothing.
  anim->AddEventHandler("PlayFallBody1", [this] { PlayFallBody1(); }, this);
  anim->AddEventHandler("PlayFallBody2", [this] { PlayFallBody2(); }, this);
  anim->AddEventHandler("PlayFallBody3", [this] { PlayFallBody3(); }, this);
  anim->AddEventHandler("OnFinishFall", [this] { OnFinishFall(); }, this);
  anim->AddEventHandler("ThrowHat", [this] { ThrowHat(); }, this);
}

void KRV_CameraMoveAnimation::OnDestroy() {
  // A newer holder may already have taken the pointer, so only the current owner clears it.
  if (instance == this) instance = nullptr;
}

engine::Transform& KRV_CameraMoveAnimation::rig() const {
  engine::Transform* parent = transform().parent();
  return parent ? *parent : transform();
}

bool KRV_CameraMoveAnimation::isPlaying(const std::string& clip) const { return anim && anim->IsPlaying(clip); }

void KRV_CameraMoveAnimation::crossFade(const std::string& clip, float fade) {
  if (anim) anim->CrossFade(clip, fade);
}

void KRV_CameraMoveAnimation::CameraStepAnimation() {
  // A step already in progress is left to finish, so calling this repeatedly does not restart the
  // bob.
  if (!canAnimate || isPlaying(kStep)) return;
  crossFade(kStep, kFade);
}

void KRV_CameraMoveAnimation::CameraIdleAnimation() {
  // The identity rotation removes any tilt left by a clip, even when canAnimate keeps the idle
  // clip from starting.
  transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
  if (canAnimate) crossFade(kIdle, kFade);
}

void KRV_CameraMoveAnimation::StopAllAnimations() {
  transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
  if (anim) anim->Stop();
  canAnimate = false;
}

void KRV_CameraMoveAnimation::ResetAnimation() {
  // Must precede the idle call, which starts its clip only with the flag set.
  canAnimate = true;
  CameraIdleAnimation();
}

void KRV_CameraMoveAnimation::PlayDiedAnimation() {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // With no current player the standing death is chosen.
  const bool standing = !player || player->standup;
  if (anim) anim->CrossFade(standing ? kDie : kDieCrawl);
}

void KRV_CameraMoveAnimation::PlayFallHoleAnimation() {
  engine::Transform& r = rig();
  const engine::Vec3 euler = r.eulerAngles();
  // Levels the pitch but keeps heading and roll: (35, 120, 0) becomes (0, 120, 0). The rig is
  // moved rather than this holder, unless the holder has no parent.
  r.setEulerAngles({0, euler.y, euler.z});
  if (fallPosition) r.setPosition(fallPosition->position());
  if (anim) anim->Play(kDieHole);
}

void KRV_CameraMoveAnimation::PlayFallBody1() { KRV_AudioManager::Play("fallbody1"); }
void KRV_CameraMoveAnimation::PlayFallBody2() { KRV_AudioManager::Play("fallbody2"); }
void KRV_CameraMoveAnimation::PlayFallBody3() { KRV_AudioManager::Play("fallbody3"); }

void KRV_CameraMoveAnimation::OnFinishFall() {
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->SetBloodInCamera(true);
  KRV_AudioManager::Play("fallbody2");
  Invoke("ShowNewDayPanel", kNewDayAfterFall, [] {
    // The HUD is looked up again because it may have gone during the 3 s wait.
    if (KRV_GameUIController::instance) KRV_GameUIController::instance->ShowNewDayPanel();
  });
}

}  // namespace game
