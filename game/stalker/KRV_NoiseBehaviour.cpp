/*
 * Drops a prop and reports its noise once per arming. Entering the trigger frees the kinematic
 * body, a delayed call tells the Grell and plays the sound, and a bounce freezes the body again.
 * The used flag ties these steps together, and Reset clears it to arm the trap anew.
 */
#include "game/stalker/KRV_NoiseBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_NoiseBehaviour::Start() {
  startPos = transform().position();
  if (!gameObject().GetComponent<engine::Rigidbody>())
    world().log().error("A RigidBody component is required on this game object.");
}

void KRV_NoiseBehaviour::OnTriggerEnter(engine::Collider& other) {
  if (used || !other.gameObject().compareTag("Player")) return;
  engine::Rigidbody* rb = gameObject().GetComponent<engine::Rigidbody>();
  if (!rb) return;
  // Set before the delay runs, so walking in again within the 0.4 s cannot schedule a second
  // noise.
  used = true;
  rb->isKinematic = false;
  Invoke("DoNoise", kNoiseDelay, [this] { DoNoise(); });
}

void KRV_NoiseBehaviour::DoNoise() {
  if (KRV_ZombieBehaviour::instance)
    KRV_ZombieBehaviour::instance->OnDidNoiseWithObject(transform().position(), noiseDistance);
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->Play();
}

void KRV_NoiseBehaviour::OnCollisionEnter(const engine::Collision& collision) {
  if (!used || (collision.gameObject && collision.gameObject->compareTag("Player"))) return;
  engine::Rigidbody* rb = gameObject().GetComponent<engine::Rigidbody>();
  // Only upward speed counts: a body falling at -3 m/s stays free, one rebounding at 0.6 is
  // frozen.
  if (rb && rb->velocity().y > kStopBouncingSpeed) rb->isKinematic = true;
}

void KRV_NoiseBehaviour::Reset() {
  if (world().random().value() <= 0.5f) return;
  used = false;
  if (engine::Rigidbody* rb = gameObject().GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
  transform().setPosition(startPos);
}

}  // namespace game
