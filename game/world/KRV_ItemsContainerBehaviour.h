#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class KRV_ItemPositionBehaviour;
struct KRV_ItemPositionData;

// A drawer, locker or shelf that the item shuffle may put one item into.
class KRV_ItemsContainerBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_ItemsContainerBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  /// Collects the spots on this object and its active children.
  void Awake() override;
  /// Registers with the item manager.
  void Start() override;

  /// Whether any spot takes the item's kind.
  bool ContainsItem(const KRV_ItemPositionData& item) const;
  /// The first spot (in `positions` order) of the item's kind, or null.
  engine::Transform* GetPositionForItem(const KRV_ItemPositionData& item) const;

  std::vector<engine::Ref<KRV_ItemPositionBehaviour>> positions;
};

}  // namespace game
