/*
 * Lights the fire when touched with the item kMatchBoxId in the hand, and otherwise asks for it.
 * Lighting uses up the box, retags the pit and sets the static Fireon, which Awake and OnDestroy
 * reset because a static outlives the scene.
 */
#include "game/world/puzzles/KRV_FireBehivour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

bool KRV_FireBehivour::Fireon = false;

void KRV_FireBehivour::Awake() { Fireon = false; }

void KRV_FireBehivour::OnDestroy() { Fireon = false; }

void KRV_FireBehivour::Touched(bool, bool) {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  KRV_TakeableObject* matches = puzzle::HeldItem();
  if (!player || !matches || matches->id != kMatchBoxId) {
    puzzle::Say("need_matchbox");
    return;
  }
  if (Fire) Fire->SetActive(true);
  player->hasObjectOnHand = false;
  engine::Transform& box = matches->transform();
  // The lines below still use `box`, so they depend on Destroy not freeing the object at once.
  world().Destroy(matches);
  player->OnObjectUsed();
  // Off the hand first: left as its child, the box would follow the view around the origin.
  box.setParent(nullptr);
  box.setPosition({0, 0, 0});
  player->objectOnHand.reset();
  gameObject().setTag("Untagged");
  Fireon = true;
  puzzle::Step(*this, "fire_lit");
}

}  // namespace game
