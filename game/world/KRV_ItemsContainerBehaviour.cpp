/*
 * Connects a container's spots to the item shuffle: Awake gathers them, Start enters the container
 * in the manager's list, and the manager later asks for a spot by kind.
 */
#include "game/world/KRV_ItemsContainerBehaviour.h"

#include "engine/core/GameObject.h"
#include "game/world/KRV_ItemPositionBehaviour.h"
#include "game/world/KRV_ItemPositionData.h"
#include "game/world/KRV_ItemsManager.h"

namespace game {

void KRV_ItemsContainerBehaviour::Awake() {
  positions.clear();
  for (KRV_ItemPositionBehaviour* spot : gameObject().GetComponentsInChildren<KRV_ItemPositionBehaviour>())
    positions.emplace_back(spot);
}

void KRV_ItemsContainerBehaviour::Start() {
  // The manager's Awake clears this list, so an entry made as early as Awake could be lost.
  if (KRV_ItemsManager::instance) KRV_ItemsManager::instance->containers.emplace_back(this);
}

bool KRV_ItemsContainerBehaviour::ContainsItem(const KRV_ItemPositionData& item) const {
  return GetPositionForItem(item) != nullptr;
}

engine::Transform* KRV_ItemsContainerBehaviour::GetPositionForItem(const KRV_ItemPositionData& item) const {
  for (const auto& spot : positions) {
    if (spot && spot->type == item.type) return &spot->transform();
  }
  return nullptr;
}

}  // namespace game
