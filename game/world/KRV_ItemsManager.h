#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/KRV_ItemPositionData.h"

namespace game {

class KRV_ItemsContainerBehaviour;

// Deals the puzzle items into the school's containers once per scene load,
// at most one item per container, so hiding places change between runs.
class KRV_ItemsManager : public engine::Component {
 public:
  static KRV_ItemsManager* instance;

  /// The shuffle waits this long after the manager's first frame, by when every container has registered. [Units: s]
  static constexpr float kReorderDelay = 0.5f;

  const char* typeName() const override { return "KRV_ItemsManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ReorderItems();

  /// The items to distribute and their kinds (scene data).
  std::vector<KRV_ItemPositionData> reorderableItems;
  /// Filled by the containers themselves before their first frame.
  std::vector<engine::Ref<KRV_ItemsContainerBehaviour>> containers;

 private:
  /// A container for `item` drawn the shuffle's way, or null when none fits.
  KRV_ItemsContainerBehaviour* drawContainer(const KRV_ItemPositionData& item,
                                             const std::vector<KRV_ItemsContainerBehaviour*>& used);
};

}  // namespace game
