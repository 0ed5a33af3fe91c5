#include "game/player/KRV_DollBombLauncher.h"

#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

namespace {
bool holdsDollBomb(const KRV_MyController* player) {
  return player && player->hasObjectOnHand && player->objectOnHand &&
         player->objectOnHand->id == KRV_ItemIds::kDollBomb;
}
}  // namespace

void KRV_DollBombLauncher::UseDoll() {
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (!ui) return;
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  const bool held = holdsDollBomb(player);
  ui->OnClickUseDoll();
  // Refused (not hidden, or blocked), the bomb is still in hand and nothing is set off.
  if (held && !player->hasObjectOnHand) ui->DollCountDown();
}

}  // namespace game
