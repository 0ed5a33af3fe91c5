#include "game/world/KRV_TakeableObject.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_ItemIds.h"

namespace game {

void KRV_TakeableObject::Initialize() {
  scale = transform().localScale();
  scenePath_ = gameObject().path();
  col.reset(gameObject().GetComponent<engine::Collider>());
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) rb.reset(body);
  if (!rb || !col) {
    world().log().error(gameObject().path() + ": a takeable object needs a Rigidbody and a Collider.");
  }
}

void KRV_TakeableObject::emitItem(const char* action) {
  const std::string& path = scenePath_.empty() ? gameObject().path() : scenePath_;
  engine::EventStream::Emit(world(), "item", {{"object", path}, {"id", id}, {"action", action}});
}

void KRV_TakeableObject::Touched(bool, bool) {
  // Objects without a body or a collider are not takeable.
  if (!rb || !col) return;
  undisturbed = false;
  rb->setVelocity({0, 0, 0});
  col->setEnabled(false);
  rb->isKinematic = true;
  transform().setParent(nullptr);
  if (!firstTaken) {
    if (id == KRV_ItemIds::kCable) KRV_AnalyticsService::Send(world(), "cable_taken");
    firstTaken = true;
  }
  if (shineEffect) shineEffect->SetActive(false);
  emitItem("taken");
  if (KRV_MyController* player = KRV_PlayersManager::CurrentChild()) player->TakeItem(this);
}

void KRV_TakeableObject::leaveHand() {
  // Detached before the scale is put back, so the scene scale comes back exactly rather than
  // through the hand's matrix.
  transform().setParent(nullptr);
  transform().setLocalScale(scale);
  if (col) col->setEnabled(true);
  const KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (look && look->itemPosition) {
    transform().setPosition(look->itemPosition->position() + look->transform().forward() * kReleaseAhead);
  }
  if (rb) rb->isKinematic = false;
}

void KRV_TakeableObject::Release() {
  leaveHand();
  engine::Vec3 v(0, 0, 0);
  std::uint32_t ceilings = 0;
  std::uint32_t cage = 0;
  if (const KRV_MyController* player = KRV_PlayersManager::CurrentChild()) {
    if (player->controller) v = player->controller->velocity();
    ceilings = player->techo;
    cage = player->elevatorLayer;
  }
  const float m = rb ? rb->mass : 1.0f;
  engine::Vec3 origin = transform().position();
  engine::Vec3 f(0, 0, 0);
  if (const engine::Camera* camera = engine::Camera::main(world())) {
    origin = camera->transform().position();
    f = camera->transform().forward();
  }
  const float length = glm::length(f);
  f = length > 1e-5f ? f / length : engine::Vec3(0, 0, 0);

  // Facing a ceiling close by, the object is dropped in place: a push would wedge it above the player.
  const bool underCeiling = engine::PhysicsWorld::Raycast(world(), origin, f, nullptr, kCeilingReach, ceilings);
  if (!underCeiling && rb) {
    float speed = 0;
    if (engine::PhysicsWorld::Raycast(world(), origin, f, nullptr, kCageReach, cage)) {
      speed = kCageTossSpeed;
    } else {
      speed = std::clamp(glm::length(v) * kThrowFactor, kMinThrowSpeed, kMaxThrowSpeed);
    }
    const engine::Vec3 impulse = f * speed * m;
    rb->AddForce(impulse, engine::ForceMode::Impulse);
    rb->AddTorque(impulse, engine::ForceMode::Impulse);
  }
  emitItem("released");
  StartRoutine("Releasing", Releasing());
}

void KRV_TakeableObject::ReleaseOnDied() {
  leaveHand();
  emitItem("released");
  StartRoutine("Releasing", Releasing());
}

void KRV_TakeableObject::ResetScale() {
  transform().setParent(nullptr);
  transform().setLocalScale(scale);
  if (col) col->setEnabled(true);
}

engine::Routine KRV_TakeableObject::Releasing() {
  while (rb && glm::length(rb->velocity()) > kSettledSpeed) co_await engine::NextFrame{};
  if (shineEffect) shineEffect->SetActive(true);
  // Only this object's own hold ends here: the player may already carry another one.
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (player && player->objectOnHand.get() == this) player->objectOnHand.reset();
}

// The deal may come before this object's own initialisation has looked up its body.
engine::Rigidbody* KRV_TakeableObject::body() {
  if (!rb) rb.reset(gameObject().GetComponent<engine::Rigidbody>());
  return rb.get();
}

void KRV_TakeableObject::HoldForDeal() {
  if (engine::Rigidbody* b = body()) b->isKinematic = true;
  heldForDeal_ = true;
}

void KRV_TakeableObject::SettleAfterDeal() {
  if (engine::Rigidbody* b = body()) {
    if (heldForDeal_) b->isKinematic = false;
    b->setVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
    b->Sleep();
  }
  heldForDeal_ = false;
  undisturbed = true;
}

void KRV_TakeableObject::OnCollisionEnter(const engine::Collision& collision) {
  const bool hitGrell = collision.gameObject && collision.gameObject->compareTag("Grell");
  // A dealt item settling on its shelf or in its drawer only nudges what it
  // lies on; heard by the Grell, those contacts would hunt a player who made
  // no sound. Until someone takes it, the Grell shoves it or a moving body
  // strikes it, its contacts are not reported.
  bool settling = false;
  if (undisturbed) {
    const engine::Rigidbody* other = collision.rigidbody;
    settling = !other || other->isKinematic || glm::length(other->velocity()) < kSettlingSpeed;
    if (!settling) undisturbed = false;
  }
  if (!hitGrell && !settling && StalkerLink::instance) {
    const engine::Vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    StalkerLink::instance->OnDidNoiseWithObject(point, noiseDistance);
  }
  if (glm::length(collision.impulse) > minForceForPlayingSound) {
    if (auto* sound = gameObject().GetComponent<engine::AudioSource>()) sound->Play();
  }
}

}  // namespace game
