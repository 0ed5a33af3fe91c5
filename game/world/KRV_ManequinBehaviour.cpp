/*
 * Drops the mannequin and scatters its load in two stages. OnAction frees the body and schedules
 * the message; the floor contact that follows makes OnCollisionEnter release the items. The
 * message runs on its own timer and does not wait for the landing.
 */
#include "game/world/KRV_ManequinBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_MessagesManager.h"

namespace game {

void KRV_ManequinBehaviour::OnAction() {
  if (engine::Rigidbody* body = manequin.get()) {
    body->transform().setParent(nullptr);
    body->isKinematic = false;
  }
  Invoke("DropMessage", kDropMessageDelay, [] {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("mannequin_drop");
  });
}

void KRV_ManequinBehaviour::OnCollisionEnter(const engine::Collision& collision) {
  // A body can bounce and meet the floor again, so `used` limits the scatter to the first contact.
  if (used || !collision.gameObject || !collision.gameObject->compareTag("Floor")) return;
  used = true;
  const engine::Vec3 centre = manequin ? manequin->transform().position() : transform().position();
  for (const auto& ref : items) {
    engine::GameObject* item = ref.get();
    if (!item) continue;
    item->transform().setParent(nullptr);
    // Colliders stay off while the mannequin holds them, so nothing can be taken off it early.
    if (auto* col = item->GetComponent<engine::Collider>()) col->setEnabled(true);
    if (auto* body = item->GetComponent<engine::Rigidbody>()) {
      // A kinematic body does not respond to forces, so it is freed before the push.
      body->isKinematic = false;
      body->AddExplosionForce(kScatterForce, centre, kScatterRadius);
    }
  }
}

}  // namespace game
