/*
 * Tests for the master key on touch and, when it is in hand, starts the ending: the player is
 * blocked, the door leaves swing and a routine times the remaining sounds. leaving_ is set before
 * any of this, so a later touch cannot start a second routine.
 */
#include "game/world/KRV_TouchExitBehaviour.h"

#include "engine/anim/Animation.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_CinematicsManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

void KRV_TouchExitBehaviour::Touched(bool, bool) {
  if (leaving_) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  const bool holdsKey = player && player->hasObjectOnHand && player->objectOnHand &&
                        player->objectOnHand->id == KRV_ItemIds::kMasterKey;
  if (!holdsKey) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("need_master_key");
    return;
  }
  // From here on player is not null, since holdsKey requires it; the BlockPlayer call relies on
  // that.
  leaving_ = true;
  interactuable = false;
  KRV_AudioManager::Play("flickDoor");
  player->BlockPlayer();
  if (doorLeaves) doorLeaves->Play();
  StartRoutine("exitRoutine", exitRoutine());
}

engine::Routine KRV_TouchExitBehaviour::exitRoutine() {
  if (KRV_CinematicsManager::instance) KRV_CinematicsManager::instance->PrepareExitSchoolCinematic();
  // The waits add up: final_door_1 plays about 1 s after the key is accepted and final_door_2
  // about 2 s after it.
  co_await engine::WaitForSeconds{kSecondBoltDelay};
  KRV_AudioManager::Play("final_door_1");
  co_await engine::WaitForSeconds{kSwingDelay};
  KRV_AudioManager::Play("final_door_2");
}

}  // namespace game
