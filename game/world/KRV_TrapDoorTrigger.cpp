/*
 * Passes physics stays on to the linked trap door; with none linked they are dropped.
 */
#include "game/world/KRV_TrapDoorTrigger.h"

#include "game/world/KRV_TrapDoorBehaviour.h"

namespace game {

void KRV_TrapDoorTrigger::OnTriggerStay(engine::Collider& other) {
  if (KRV_TrapDoorBehaviour* door = trapDoor.get()) door->OnTriggerStayOpen(other);
}

}  // namespace game
