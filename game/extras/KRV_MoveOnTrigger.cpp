#include "game/extras/KRV_MoveOnTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace game {

void KRV_MoveOnTrigger::Start() { Invoke("OffYsolde", kFreezeDelay, [this] { OffYsolde(); }); }

void KRV_MoveOnTrigger::OffYsolde() { setCreatureMoving(false); }

void KRV_MoveOnTrigger::setCreatureMoving(bool moving) {
  if (!objectToTeleport) return;
  if (auto* agent = objectToTeleport->GetComponent<engine::NavAgent>()) agent->canMove = moving;
}

void KRV_MoveOnTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player") || !objectToTeleport || !targetObject) return;
  setCreatureMoving(true);
  if (auto* agent = objectToTeleport->GetComponent<engine::NavAgent>()) {
    agent->Teleport(targetObject->position());
  } else {
    objectToTeleport->transform().setPosition(targetObject->position());
  }
  objectToTeleport->transform().setRotation(targetObject->rotation());
  if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->setEnabled(false);
  if (rightdoor) burstOpen(*rightdoor);
  if (leftdoor) burstOpen(*leftdoor);
}

void KRV_MoveOnTrigger::burstOpen(KRV_OpenCloseBehaviour& door) {
  // Only a shut door is touched: a touch swings an open one shut, and made solid below it would wall
  // the player into the gym it just walked into.
  if (!door.isOpenedOrOpening()) door.Touched(true, false);
  // No ray offers it again, and it now blocks like a wall panel.
  door.gameObject().setTag("null");
  if (auto* box = door.gameObject().GetComponent<engine::BoxCollider>()) box->isTrigger = false;
}

}  // namespace game
