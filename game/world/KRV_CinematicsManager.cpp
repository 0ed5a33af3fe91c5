/*
 * Runs the school escape as a chain of timed steps, each scheduling the next.
 * PrepareExitSchoolCinematic dresses the scene, takes control from the player and starts the
 * glide; DoorAnimation then waits for the gate, StartExitSchoolCinematic switches cameras, and
 * ShowFinish brings up the victory object. The steps share the two cameras and the gate's
 * animation, and rely on running in that order. Most references are tested before use, so a
 * missing one skips its own part while the chain carries on.
 */
#include "game/world/KRV_CinematicsManager.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/SetShown.h"
#include "game/links/StalkerLink.h"
#include "game/player/KRV_CameraMoveAnimation.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

KRV_CinematicsManager* KRV_CinematicsManager::instance = nullptr;

namespace {

// A clip shorter than the hand-over lead hands over at once rather than before it started.
float handOverDelay(const engine::Animation* animation, const char* clip) {
  // A missing animation counts as length 0. A 4 s clip gives a delay of 3 s; a 0.6 s clip gives 0.
  const float length = animation ? animation->clipLength(clip) : 0.0f;
  return std::max(0.0f, length - KRV_CinematicsManager::kHandOverLead);
}

}  // namespace

void KRV_CinematicsManager::Awake() { instance = this; }

void KRV_CinematicsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_CinematicsManager::PrepareExitSchoolCinematic() {
  setShown(tourch, false);
  setShown(outofhouse, true);
  if (KRV_GameUIController::instance) setShown(KRV_GameUIController::instance->centerPoint, false);
  for (const auto& piece : hiddenDuringCinematic) setShown(piece, false);

  takeControlAway();
  KRV_AudioManager::Play("final_door_1");

  if (cinecamera) {
    cinecamera->gameObject().SetActive(true);
    // The cinematic camera is already active here but drawn beneath the game camera, which stays
    // enabled through the glide.
    cinecamera->depth = -1;
    cinecamera->transform().setPosition(exitSchoolCameraPosition);
    cinecamera->transform().setEulerAngles(exitSchoolCameraRotation);
  }
  if (gameCam) {
    // Only the listener is switched off at this point; the game camera itself keeps rendering
    // until the escape shot.
    if (auto* listener = gameCam->gameObject().GetComponent<engine::AudioListener>()) listener->setEnabled(false);
  }

  // Camera animations and mouse look are stopped before the glide, because the glide moves the
  // mouse look's own transform.
  if (KRV_CameraMoveAnimation::instance) KRV_CameraMoveAnimation::instance->StopAllAnimations();
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->canLook = false;
  if (gateanimation) gateanimation->Play();
  glideToFirstShot();
}

void KRV_CinematicsManager::takeControlAway() {
  if (KRV_MyController* player = KRV_PlayersManager::CurrentChild()) {
    player->BlockPlayer();
    if (player->hasObjectOnHand) {
      player->hasObjectOnHand = false;
      // The item reports its use while still active and still referenced by the hand; the
      // reference is dropped last.
      if (KRV_TakeableObject* item = player->objectOnHand.get()) {
        item->ReportUsed();
        item->gameObject().SetActive(false);
      }
      player->objectOnHand.reset();
    }
  }
  if (StalkerLink::instance) StalkerLink::instance->BlockGrell();
}

void KRV_CinematicsManager::glideToFirstShot() {
  KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (!look) {
    // Without a view to move, the same wait keeps the rest of the timeline unchanged.
    Invoke("DoorAnimation", kGlideSeconds, [this] { DoorAnimation(); });
    return;
  }
  // Eased at both ends: the view sets off from the player's eyes and settles on the shot
  // instead of stopping dead in front of the gate.
  engine::Transform& rig = look->transform();
  engine::Tweens::Move(rig, exitSchoolCameraPosition, kGlideSeconds).SetEase(engine::Ease::InOutSine);
  // Both tweens last equally long, and only this one carries the completion call, so DoorAnimation
  // runs once.
  engine::Tweens::Rotate(rig, exitSchoolCameraRotation, kGlideSeconds, engine::RotateMode::Fast)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([this] { DoorAnimation(); });
}

void KRV_CinematicsManager::DoorAnimation() {
  // Called when the glide's 1 s is over, so a 3 s unlock clip adds 2 s and the escape starts at 3
  // s.
  Invoke("StartExitSchoolCinematic", handOverDelay(gateanimation.get(), kUnlockClip),
         [this] { StartExitSchoolCinematic(); });
}

void KRV_CinematicsManager::StartExitSchoolCinematic() {
  if (gameCam) gameCam->setEnabled(false);
  engine::Animation* escape = nullptr;
  if (cinecamera) {
    cinecamera->depth = 1;
    escape = cinecamera->gameObject().GetComponent<engine::Animation>();
    if (escape) escape->Play(kEscapeClip);
  }
  // With no escape animation the delay is 0, and the victory shot follows without a wait.
  Invoke("ShowFinish", handOverDelay(escape, kEscapeClip), [this] { ShowFinish(); });
}

void KRV_CinematicsManager::ShowFinish() {
  if (cinecamera) cinecamera->setEnabled(false);
  setShown(VictoryAnimation, true);
}

}  // namespace game
