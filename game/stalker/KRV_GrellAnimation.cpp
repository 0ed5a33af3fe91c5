/*
 * Turns named events from the model's animation clips into sounds, calls on the Grell and effects
 * on the player's camera. Start registers one handler per event name on the AnimationPlayer of the
 * same object, and OnDestroy takes them off again. Each handler checks the current scene first,
 * then looks up the objects it needs and skips the effect when one is absent.
 */
#include "game/stalker/KRV_GrellAnimation.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_PlayerController.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_GrellAnimation::Start() {
  if (auto* player = gameObject().GetComponent<engine::AnimationPlayer>()) {
    // The handlers capture `this`, so they must not outlive the component. The last argument is
    // the key by which OnDestroy removes them all in one call.
    player->AddEventHandler("Step", [this] { Step(); }, this);
    player->AddEventHandler("LiftHide", [this] { LiftHide(); }, this);
    player->AddEventHandler("Smash", [this] { Smash(); }, this);
    player->AddEventHandler("CameraSmash", [this] { CameraSmash(); }, this);
    player->AddEventHandler("HitPlayerCrawling", [this] { HitPlayerCrawling(); }, this);
  }
}

void KRV_GrellAnimation::OnDestroy() {
  if (auto* player = gameObject().GetComponent<engine::AnimationPlayer>()) player->RemoveEventHandlers(this);
}

bool KRV_GrellAnimation::inGameScene() {
  const std::string& scene = KRV_PlayerController::currentscanename;
  return scene == KRV_ZombieBehaviour::kIntroScene || scene == KRV_ZombieBehaviour::kSchoolScene;
}

void KRV_GrellAnimation::Step() {
  if (!inGameScene() || !KRV_AudioManager::instance) return;
  if (auto* grell = gameObject().GetComponentInParent<KRV_ZombieBehaviour>())
    grell->PlaySound(KRV_AudioManager::instance->GetClip("grellstep"));
}

void KRV_GrellAnimation::LiftHide() {
  if (!inGameScene()) return;
  // The behaviour is searched for upward from the model at each event, so no pointer to it has to
  // be kept valid here.
  if (auto* grell = gameObject().GetComponentInParent<KRV_ZombieBehaviour>()) grell->LiftTarget();
}

void KRV_GrellAnimation::Smash() {
  if (!inGameScene()) return;
  auto* grell = gameObject().GetComponentInParent<KRV_ZombieBehaviour>();
  if (!grell) return;
  // This clip comes from the audio system's own store, so unlike in Step the lookup does not need
  // KRV_AudioManager::instance.
  grell->PlaySound(world().service<engine::AudioSystem>().clips().get("smash"));
  grell->DestroyTarget();
}

void KRV_GrellAnimation::CameraSmash() {
  if (!inGameScene()) return;
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->PlayDiedAnimation();
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->SetBloodInCamera(true);
}

void KRV_GrellAnimation::HitPlayerCrawling() {
  // Narrower than inGameScene(): the intro is left out here.
  if (KRV_PlayerController::currentscanename != KRV_ZombieBehaviour::kSchoolScene) return;
  if (KRV_GameUIController::instance) KRV_GameUIController::instance->SetBloodInCamera(true);
}

}  // namespace game
