#include "game/player/KRV_DollBombLauncher.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/KRV_GameUIController.h"
#include "game/player/KRV_BabyController.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

namespace {
constexpr float kFloorSearchUp = 1.0f;    // [Units: m] above the hidden body
constexpr float kFloorSearchDown = 3.0f;  // [Units: m]

bool holdsDollBomb(const KRV_MyController* player) {
  return player && player->hasObjectOnHand && player->objectOnHand &&
         player->objectOnHand->id == KRV_ItemIds::kDollBomb;
}

// The doll stands on the floor under the hidden player's body, facing along the view. A body
// parked in a hiding place stands wherever the place puts it (its centre may be at floor
// height), so the floor is found with a ray rather than from the feet.
void placeStart(KRV_BabyController& doll, const KRV_MyController& player, float yaw) {
  if (!doll.playerStartPosition) return;
  const engine::Vec3 from = player.transform().position() + engine::Vec3(0, kFloorSearchUp, 0);
  engine::RaycastHit hit;
  engine::Vec3 at = from - engine::Vec3(0, kFloorSearchUp, 0);
  if (engine::PhysicsWorld::Raycast(doll.world(), from, engine::Vec3(0, -1, 0), &hit, kFloorSearchDown,
                                    engine::PhysicsWorld::kAllLayers, engine::QueryTriggerInteraction::Ignore)) {
    at = hit.point;
  }
  if (doll.feetPosition) at -= doll.feetPosition->position() - doll.transform().position();
  doll.playerStartPosition->setPosition(at);
  doll.playerStartPosition->setEulerAngles({0, yaw, 0});
}
}  // namespace

void KRV_DollBombLauncher::UseDoll() {
  KRV_GameUIController* ui = KRV_GameUIController::instance;
  if (!ui) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  const bool held = holdsDollBomb(player);
  ui->OnClickUseDoll();
  // Refused (not hidden, or blocked), the bomb is still in hand and nothing is set off.
  if (!held || player->hasObjectOnHand) return;

  KRV_PlayersManager* manager = KRV_PlayersManager::instance;
  KRV_BabyController* doll = manager ? manager->baby.get() : nullptr;
  KRV_SimpleSmoothMouseLook* look = KRV_SimpleSmoothMouseLook::instance;
  if (!doll || !look) {
    ui->DollCountDown();
    return;
  }
  const float yaw = look->transform().eulerAngles().y;
  look->OnUsedDoll();
  player->StopControlling();
  // The doll steers as the player does: keys and mouse, or the on-screen controls.
  if (doll->movement && player->movement) doll->movement->currentControl = player->movement->currentControl;
  if (doll->movement && doll->movement->currentControl == CurrentControl::Ispc) {
    // Stopping the player frees the cursor; the mouse steers the doll, so it is caught again.
    auto& input = world().service<engine::Input>();
    input.setCursorLockState(engine::CursorLockMode::Locked);
    input.setCursorVisible(false);
  }
  doll->gameObject().SetActive(true);
  placeStart(*doll, *player, yaw);
  manager->isBaby = true;
  doll->StartControlling();
  // A new day's view faces into the start room; the doll sets out the way the player looked.
  look->desiredX = engine::math::wrapAngle360(yaw);
  look->desiredY = 10;
  look->transform().setEulerAngles({look->desiredY, look->desiredX, 0});
  doll->transform().setEulerAngles({0, look->desiredX, 0});
  if (doll->doll) doll->doll->SetActive(true);
}

}  // namespace game
