/*
 * Swaps the falling prop for the real key: the trigger hides the prop at once, and a delayed call
 * ends the particles, shows the key and tells the player.
 */
#include "game/world/KRV_KeyTriggerDisable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/KRV_MessagesManager.h"

namespace game {

KRV_KeyTriggerDisable* KRV_KeyTriggerDisable::Instance = nullptr;

void KRV_KeyTriggerDisable::Awake() { Instance = this; }

void KRV_KeyTriggerDisable::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void KRV_KeyTriggerDisable::OnTriggerEnter(engine::Collider& other) {
  // Only the tagged prop starts the reveal; other colliders pass without effect.
  if (!other.gameObject().compareTag("KeyEffect")) return;
  other.gameObject().SetActive(false);
  Invoke("RevealKey", kRevealDelay, [this] {
    if (CircelPartical) CircelPartical->SetActive(false);
    if (RealKey) RealKey->SetActive(true);
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("find_key_again");
  });
}

}  // namespace game
