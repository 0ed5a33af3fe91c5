/*
 * Takes a trap door from shut through swinging to lying open by switching its rigidbody between
 * kinematic and dynamic. A touch frees the body and pushes it; the collision callbacks then read
 * the tilt, mark the door used, and at last freeze it, report the noise and enable the trigger.
 * The Grell staying in that trigger can lead to Reset, which restores the pose captured by
 * Initialize and arms the door again.
 */
#include "game/world/KRV_TrapDoorBehaviour.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_EasyModeColliderBehaviour.h"

namespace game {

engine::Rigidbody* KRV_TrapDoorBehaviour::body() const { return gameObject().GetComponent<engine::Rigidbody>(); }

void KRV_TrapDoorBehaviour::setSeeCollider(bool on) {
  if (!seeCollider) return;
  if (auto* blocker = seeCollider->GetComponent<KRV_EasyModeColliderBehaviour>()) {
    if (on) {
      blocker->DoEnable();
    } else {
      blocker->DoDisable();
    }
  }
}

void KRV_TrapDoorBehaviour::Initialize() {
  // A second run would capture the pose of a door that may have moved, and Reset would then put it
  // back there instead of shut.
  if (initialized) return;
  initialized = true;
  trans.reset(&transform());
  source.reset(gameObject().GetComponent<engine::AudioSource>());
  isUsed = false;
  originalPosition = transform().position();
  euler = transform().eulerAngles();
  if (engine::Rigidbody* rb = body()) rb->isKinematic = true;
  interactuable = true;
  if (trigger) trigger->setEnabled(false);
  if (grellEntranceTrigger) grellEntranceTrigger->SetActive(false);
  setSeeCollider(true);
}

void KRV_TrapDoorBehaviour::Touched(bool, bool) {
  if (isUsed || state == openState::CLOSED_BY_KEY) {
    showMessage("blocked");
    return;
  }
  engine::Rigidbody* rb = body();
  if (!rb) return;
  rb->isKinematic = false;
  rb->AddTorque(transform().right() * -kPushImpulse, engine::ForceMode::Impulse);
}

void KRV_TrapDoorBehaviour::OnCollisionEnter(const engine::Collision&) { whileTouching(); }
void KRV_TrapDoorBehaviour::OnCollisionStay(const engine::Collision&) { whileTouching(); }

void KRV_TrapDoorBehaviour::whileTouching() {
  engine::Rigidbody* rb = body();
  // Freezing the body below makes later contacts return here, so the sound and the noise come once
  // per opening rather than on each physics step.
  if (!rb || rb->isKinematic) return;
  // Cosine of the angle between the lid's up and world up: 1 when they align, 0 at a right angle.
  // The door counts as used past about 73 degrees (0.3) and is frozen past about 89 degrees
  // (0.02).
  const float c = glm::dot(transform().up(), engine::Vec3(0, 1, 0));
  if (!isUsed && c < kOpenedTilt) {
    interactuable = false;
    isUsed = true;
    if (grellEntranceTrigger) grellEntranceTrigger->SetActive(true);
    setSeeCollider(false);
  }
  // Not an else: a lid that is already past both limits at one contact is marked used and frozen
  // in the same call.
  if (c < kRestingTilt) {
    if (source) source->Play();
    rb->isKinematic = true;
    if (StalkerLink::instance) StalkerLink::instance->OnDidNoiseWithObject(transform().position(), kOpenNoise);
    if (trigger) trigger->setEnabled(true);
  }
}

void KRV_TrapDoorBehaviour::OnTriggerStayOpen(engine::Collider& other) {
  if (KRV_VariablesGlobales::difficultyMode == 0 || !other.gameObject().compareTag("Grell")) return;
  const StalkerLink* grell = StalkerLink::instance;
  // Any one of these keeps the door open. The test is repeated while the Grell stays in the
  // trigger, so the door shuts at the first step on which none holds.
  if (!grell || grell->canSeePlayer() || grell->isCrawling() || !isUsed || grell->isChasingPlayer()) return;
  Reset();
}

void KRV_TrapDoorBehaviour::Reset() {
  // The body must be kinematic for the restored pose to hold; left dynamic, it would go on
  // answering to forces.
  if (engine::Rigidbody* rb = body()) rb->isKinematic = true;
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->isTrigger = false;
  transform().setPosition(originalPosition);
  transform().setEulerAngles(euler);
  isUsed = false;
  interactuable = true;
  if (trigger) trigger->setEnabled(false);
  if (grellEntranceTrigger) grellEntranceTrigger->SetActive(false);
  setSeeCollider(true);
}

}  // namespace game
