/*
 * Holds a cover in place until clavos is empty. OnRemovedClavo drops entries, and the call that
 * finds none left frees the body with an impulse, activates the Grell's entrance and disables the
 * easy-mode blocker. A touch shows a refusal while entries remain or used is set, and otherwise
 * frees and pushes the body.
 */
#include "game/world/KRV_TrapDoorBlockerBehaviour.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/world/KRV_EasyModeColliderBehaviour.h"

namespace game {

engine::Rigidbody* KRV_TrapDoorBlockerBehaviour::body() const {
  return gameObject().GetComponent<engine::Rigidbody>();
}

void KRV_TrapDoorBlockerBehaviour::OnRemovedClavo(engine::Transform* clavo) {
  // Entries are matched by pointer, so a transform that is not listed removes nothing. With two
  // listed, removing the first returns at the next line and removing the second goes on to release
  // the cover.
  std::erase_if(clavos, [clavo](const engine::Ref<engine::Transform>& t) { return t.get() == clavo; });
  if (!clavos.empty()) return;
  if (engine::Rigidbody* rb = body()) {
    // Comes before the torque, because a kinematic body does not respond to impulses.
    rb->isKinematic = false;
    rb->AddTorque(torque * kKnock, engine::ForceMode::Impulse);
  }
  if (grellEntranceTrigger) grellEntranceTrigger->SetActive(true);
  if (seeCollider) {
    if (auto* blocker = seeCollider->GetComponent<KRV_EasyModeColliderBehaviour>()) blocker->DoDisable();
  }
  if (bc) bc->setEnabled(false);
}

void KRV_TrapDoorBlockerBehaviour::Touched(bool, bool) {
  if (!clavos.empty() || used) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("cant_remove");
    return;
  }
  if (engine::Rigidbody* rb = body()) {
    rb->isKinematic = false;
    rb->AddTorque(transform().forward() * -kKnock, engine::ForceMode::Impulse);
  }
}

void KRV_TrapDoorBlockerBehaviour::OnCollisionEnter(const engine::Collision&) {
  if (auto* own = gameObject().GetComponent<engine::AudioSource>()) own->Play();
}

}  // namespace game
