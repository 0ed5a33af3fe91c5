/*
 * Answers a touch with a message while the shutter is down; the opening itself comes through
 * OpenPersiana, which acts once and finishes on a timer. The trigger component is separate: it
 * reads what lies under itemPosition when the player walks in.
 */
#include "game/world/puzzles/KRV_PersianaCustomAnimationBehaviour.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCut.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/links/StalkerLink.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_PersianaCustomAnimationBehaviour::Touched(bool, bool) {
  if (!opened) puzzle::Say(key_message);
}

void KRV_PersianaCustomAnimationBehaviour::OpenPersiana() {
  if (opened) return;
  if (StalkerLink::instance && doNoise) StalkerLink::instance->AddNoise(transform().position(), kOpenNoise);
  // Set before the wait below, so a second call within those 2 s returns at once and can't repeat
  // the noise or schedule Opened twice.
  opened = true;
  if (anim) anim->Play();
  puzzle::Step(*this, "shutter_opened");
  // Progress, collider and navmesh cut change together, so the passage stays blocked while the
  // shutter is still moving.
  Invoke("Opened", kOpenSeconds, [this] {
    if (KRV_ProgressManager::instance) KRV_ProgressManager::instance->schoolOpened = true;
    if (col) col->setEnabled(false);
    if (n) {
      n->rectangle = engine::Vec2(0, 0);
      n->Refresh();
    }
  });
}

void CheckItemOnTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (!itemPosition || itemPosition->childCount() == 0) return;
  if (itemPosition->child(0)->gameObject().name() == "doll (takeable)" && KRV_MessagesManager::instance) {
    KRV_MessagesManager::instance->ShowMessagelift("dollput");
  }
}

}  // namespace game
