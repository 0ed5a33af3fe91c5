#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/links/ElevatorCageLink.h"

namespace engine {
class Collider;
}

namespace game {

// The trigger volume inside the lift's cage: it keeps the list of what lies in
// the cage, makes it ride along, reports the count and the load, and at the
// bottom of a run checks the doll-bomb recipe and clears the cage.
class KRV_ElevatorCageTrigger : public engine::Component, public ElevatorCageLink {
 public:
  static KRV_ElevatorCageTrigger* instance;
  /// Doll-bomb materials, and the finished bomb that stands in for the doll.
  static constexpr int kDollId = 500;
  static constexpr int kRopeId = 501;
  static constexpr int kDynamiteId = 502;
  static constexpr int kDollBombId = 1000;

  const char* typeName() const override { return "KRV_ElevatorCageTrigger"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void RemoveItem(engine::Collider* collider) override;
  /// The recipe holds (doll or bomb, rope, dynamite); the cage is cleared either way.
  bool IsMaterialForDoll();
  void RemoveItemsInCage(bool destroyDollItems);

  std::vector<engine::Ref<engine::Collider>> currentItems;

 private:
  bool contains(const engine::Collider& c) const;
  std::vector<engine::Collider*> liveItems() const;
  void updateWeight();
};

}  // namespace game
