#include "game/stalker/KRV_AmmoBehivours.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/stalker/ShotgunShoot.h"
#include "game/world/KRV_ItemIds.h"

namespace game {

KRV_AmmoBehivours* KRV_AmmoBehivours::Instance = nullptr;

void KRV_AmmoBehivours::Awake() { Instance = this; }

void KRV_AmmoBehivours::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void KRV_AmmoBehivours::Touched(bool, bool) {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Shells go into the gun, so the box answers only while the gun is held.
  if (!player || !player->hasObjectOnHand || !player->objectOnHand ||
      player->objectOnHand->id != KRV_ItemIds::kGun) {
    return;
  }
  if (!ShotgunShoot::AlradyLoaded) world().Destroy(&gameObject());
  if (ShotgunShoot::instance) ShotgunShoot::instance->Relodeammo();
  // A loaded gun in hand can be fired from the HUD from now on.
  if (KRV_GameUIController* ui = KRV_GameUIController::instance; ui && ui->ShootBtn) {
    ui->ShootBtn->SetActive(true);
    if (auto* button = ui->ShootBtn->GetComponent<engine::Selectable>()) button->interactable = true;
  }
}

}  // namespace game
