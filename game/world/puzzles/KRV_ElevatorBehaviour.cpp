/*
 * Weighs the cage's load, keeps the repaired state and runs the cage as a timed routine.
 * UpdateWeight turns the load into a needle angle and, at the mark, repairs the lift and starts
 * the first run; other runs come in through UseElevator. Run holds loose bodies still, plays the
 * clip forwards, waits, has the cage trigger judge and clear the load, then plays the clip
 * backwards and lets the bodies go. `busy` covers the whole run, and callers must check it because
 * UseElevator does not.
 */
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/KRV_ElevatorCageTrigger.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

KRV_ElevatorBehaviour* KRV_ElevatorBehaviour::instance = nullptr;

void KRV_ElevatorBehaviour::Awake() {
  instance = this;
  works = false;
}

void KRV_ElevatorBehaviour::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_ElevatorBehaviour::UpdateWeight(const std::vector<engine::Collider*>& items) {
  currentWeight = 0;
  for (engine::Collider* c : items) {
    if (!c) continue;
    if (auto* takeable = c->gameObject().GetComponent<KRV_TakeableObject>()) currentWeight += takeable->weight;
  }
  if (aguja) {
    // A load of 1 kg gives t = 0.5 and z = 30 - 60 * 0.5 = 0, the needle midway; loads beyond 2 kg
    // stay at -30.
    const float t = std::clamp(currentWeight / kRepairWeight, 0.0f, 1.0f);
    const float z = kNeedleEmpty + (kNeedleFull - kNeedleEmpty) * t;
    engine::Tweens::LocalRotate(*aguja, engine::Vec3(60, 0, z), 0.3f);
  }
  // Repair sets `works`, so later weight changes only move the needle and start no run.
  if (!works && currentWeight >= kRepairWeight) {
    KRV_AudioManager::Play("gears");
    Repair("weight");
    puzzle::Say("elevator_fix_weight");
    KRV_AnalyticsService::Send(world(), "elevator_weight");
    UseElevator();
  }
}

void KRV_ElevatorBehaviour::Repair(const char* by) {
  works = true;
  puzzle::Step(*this, "elevator_repaired", {{"by", by}});
}

void KRV_ElevatorBehaviour::UseElevator() {
  busy = true;
  StartRoutine("Run", Run());
}

void KRV_ElevatorBehaviour::playCage(const std::string& clip, bool loop) {
  if (!cageAudioSource) return;
  if (auto c = world().service<engine::AudioSystem>().clips().get(clip)) cageAudioSource->setClip(std::move(c));
  cageAudioSource->setLoop(loop);
  cageAudioSource->Play();
}

void KRV_ElevatorBehaviour::makeDollBomb() {
  if (!explosiveBomb) return;
  KRV_TakeableObject& bomb = *explosiveBomb;
  bomb.ResetScale();
  KRV_AnalyticsService::Send(world(), "craft_doll");
  if (cagetrigger) bomb.transform().setParent(&cagetrigger->transform(), false);
  bomb.transform().setLocalPosition(itemPosition ? itemPosition->localPosition() : engine::Vec3(0, 0, 0));
  bomb.transform().setLocalEulerAngles({0, 0, 0});
  if (bomb.rb) {
    bomb.rb->setVelocity({0, 0, 0});
    // Must be loose here: Run passes the bomb to holdCargo next, which skips kinematic bodies, and
    // only held bodies are set loose again at the end.
    bomb.rb->isKinematic = false;
  }
  bomb.gameObject().SetActive(true);
  puzzle::Step(*this, "doll_crafted", {{"id", bomb.id}});
}

void KRV_ElevatorBehaviour::holdCargo(engine::Rigidbody* body) {
  // Bodies that are already kinematic are skipped, so releaseCargo does not set loose something
  // that was fixed before the run, and a body held twice is listed once.
  if (!body || body->isKinematic) return;
  body->setVelocity({0, 0, 0});
  body->setAngularVelocity({0, 0, 0});
  body->isKinematic = true;
  heldCargo_.emplace_back(body);
}

void KRV_ElevatorBehaviour::releaseCargo() {
  for (const auto& body : heldCargo_) {
    if (!body) continue;
    body->isKinematic = false;
    body->WakeUp();
  }
  heldCargo_.clear();
}

engine::Routine KRV_ElevatorBehaviour::Run() {
  engine::AnimationState* run = anim ? anim->state(kRunClip) : nullptr;
  // Without the animation the length is 0: both travel waits shrink to nothing and the run still
  // goes through its phases.
  const float length = run ? run->length() : 0.0f;

  puzzle::Step(*this, "elevator_run", {{"phase", "down"}});
  if (cagetrigger) {
    for (const auto& c : cagetrigger->currentItems) {
      if (c) holdCargo(c->gameObject().GetComponent<engine::Rigidbody>());
    }
  }
  playCage(loopClip, true);
  if (run) {
    run->setNormalizedTime(0);
    run->setSpeed(1);
    anim->Play(kRunClip);
  }
  co_await engine::WaitForSeconds{length};

  puzzle::Say("elevator_on_use");
  playCage(finishClip, false);
  puzzle::Step(*this, "elevator_run", {{"phase", "bottom"}});
  co_await engine::WaitForSeconds{kBottomWait};

  puzzle::Step(*this, "elevator_run", {{"phase", "up"}});
  playCage(loopClip, true);
  // The check also clears the cage, so it belongs here at the bottom and must be made once per
  // run.
  if (cagetrigger && cagetrigger->IsMaterialForDoll()) {
    makeDollBomb();
    if (explosiveBomb) holdCargo(explosiveBomb->rb.get());
  }
  co_await engine::NextFrame{};
  if (run) {
    run->setNormalizedTime(1);
    run->setSpeed(-1);
    anim->Play();
  }
  co_await engine::WaitForSeconds{length};

  playCage(finishClip, false);
  // Released only after the up run's wait, when the cage has stopped moving, and before `busy`
  // lets the next run fill the list again.
  releaseCargo();
  busy = false;
  puzzle::Step(*this, "elevator_run", {{"phase", "ended"}});
}

}  // namespace game
