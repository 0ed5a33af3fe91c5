/*
 * Turns a prop's physical contacts into knock sounds and, while the player's noise window is open,
 * into noise reports to the Grell. Enter and stay contacts share contactStep, which grades them by
 * the body's speed. The doNoise flag gates only the report, so a prop the Grell shoved can still
 * play its knock.
 */
#include "game/stalker/KRV_PushBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace game {

void KRV_PushBehaviour::Awake() {
  canSound = true;
  if (!rb) rb = gameObject().GetComponent<engine::Rigidbody>();
  if (!source) source = gameObject().GetComponent<engine::AudioSource>();
}

void KRV_PushBehaviour::ContactWithPlayer() {
  // Restarts the window: after a second shove at 0.8 s it lasts until 1.8 s, where the old call
  // would have closed it at 1.0 s.
  CancelInvoke("CloseNoiseWindow");
  doNoise = true;
  Invoke("CloseNoiseWindow", kNoiseWindow, [this] { doNoise = false; });
}

void KRV_PushBehaviour::ContactWithGrell() { doNoise = false; }

void KRV_PushBehaviour::OnCollisionEnter(const engine::Collision&) { contactStep(); }
void KRV_PushBehaviour::OnCollisionStay(const engine::Collision&) { contactStep(); }

void KRV_PushBehaviour::contactStep() {
  engine::Rigidbody* body = rb.get();
  if (!body || body->isKinematic) return;
  const float speed = glm::length(body->velocity());
  if (speed > kHighSpeed) {
    if (doNoise && KRV_ZombieBehaviour::instance) KRV_ZombieBehaviour::instance->AddNoise(transform().position(), kHighNoise);
    knock(high, low);
  } else if (speed > kLowSpeed) {
    if (doNoise && KRV_ZombieBehaviour::instance) KRV_ZombieBehaviour::instance->AddNoise(transform().position(), kLowNoise);
    knock(low, high);
  }
}

void KRV_PushBehaviour::knock(const std::string& preferred, const std::string& fallback) {
  engine::AudioSource* s = source.get();
  // Stay contacts come repeatedly, so a playing clip is left to finish instead of restarting on
  // each.
  if (!s || s->isPlaying()) return;
  const std::string& name = preferred.empty() ? fallback : preferred;
  if (name.empty()) return;
  auto clip = world().service<engine::AudioSystem>().clips().get(name);
  if (!clip) return;
  s->setClip(std::move(clip));
  s->Play();
}

}  // namespace game
