/*
 * Runs the ordinary pick-up first, then sends the report whatever the pick-up did.
 */
#include "game/world/KRV_MasterKeyBehaviour.h"

#include "game/services/KRV_AnalyticsService.h"

namespace game {

void KRV_MasterKeyBehaviour::Touched(bool byPlayer, bool trapPlayer) {
  KRV_TakeableObject::Touched(byPlayer, trapPlayer);
  KRV_AnalyticsService::Send(world(), "master_key_taken");
}

}  // namespace game
