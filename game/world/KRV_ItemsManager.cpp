#include "game/world/KRV_ItemsManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/world/KRV_ItemsContainerBehaviour.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

KRV_ItemsManager* KRV_ItemsManager::instance = nullptr;

namespace {
// Scene data may offer no free container for an item; the draw gives up
// after this many tries per container rather than spin for ever.
constexpr int kDrawsPerContainer = 64;
}  // namespace

void KRV_ItemsManager::Awake() {
  instance = this;
  containers.clear();
}

void KRV_ItemsManager::Start() {
  // Until the deal the items wait where the scene keeps them, held still:
  // falling from there would clatter for nobody.
  for (const KRV_ItemPositionData& entry : reorderableItems) {
    if (!entry.item) continue;
    if (auto* takeable = entry.item->gameObject().GetComponent<KRV_TakeableObject>()) takeable->HoldForDeal();
  }
  Invoke("ReorderItems", kReorderDelay, [this] { ReorderItems(); });
}

void KRV_ItemsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

KRV_ItemsContainerBehaviour* KRV_ItemsManager::drawContainer(const KRV_ItemPositionData& item,
                                                             const std::vector<KRV_ItemsContainerBehaviour*>& used) {
  auto fits = [&](KRV_ItemsContainerBehaviour* c) {
    return c && std::find(used.begin(), used.end(), c) == used.end() && c->ContainsItem(item);
  };
  // Checked first so that a scene without a free container costs no draws at all.
  if (std::none_of(containers.begin(), containers.end(), [&](const auto& c) { return fits(c.get()); })) return nullptr;
  const int count = static_cast<int>(containers.size());
  for (int draw = 0; draw < count * kDrawsPerContainer; ++draw) {
    KRV_ItemsContainerBehaviour* c = containers[static_cast<std::size_t>(world().random().range(0, count))].get();
    if (fits(c)) return c;
  }
  return nullptr;
}

void KRV_ItemsManager::ReorderItems() {
  std::vector<KRV_ItemsContainerBehaviour*> used;
  for (const KRV_ItemPositionData& entry : reorderableItems) {
    engine::Transform* item = entry.item.get();
    if (!item) continue;
    KRV_ItemsContainerBehaviour* container = drawContainer(entry, used);
    auto* takeable = item->gameObject().GetComponent<KRV_TakeableObject>();
    if (!container) {
      world().log().warning("No free container takes the item '" + item->gameObject().name() +
                            "'; it stays where it is");
      if (takeable) takeable->SettleAfterDeal();
      continue;
    }
    engine::Transform* spot = container->GetPositionForItem(entry);
    item->setParent(&container->transform(), true);
    item->setPosition(spot->position());
    item->setLocalEulerAngles(spot->localEulerAngles());
    if (takeable) takeable->SettleAfterDeal();
    used.push_back(container);
  }
}

}  // namespace game
