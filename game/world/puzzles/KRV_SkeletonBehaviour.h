#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/links/GrellRitualLink.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class KRV_OpenCloseBehaviour;

// One piece of the ritual: the item that completes it and its prop on the skeleton.
struct KRV_SkeletonPiece {
  std::string name;
  bool isSet = false;
  std::int32_t validID = 0;
  /// Inactive until the piece is set.
  engine::Ref<engine::Transform> item;
};

// The ritual skeleton: once the fire burns it takes its pieces one by one;
// the last one raises the figure, and the door it guards opens a second before
// the figure's clip ends. The Grell reads its progress (GrellRitualLink): each
// piece makes it search near the player more often, and a full set lets it pray.
class KRV_SkeletonBehaviour : public KRV_TouchableElement, public GrellRitualLink {
 public:
  static KRV_SkeletonBehaviour* instance;
  /// The door opens this long before the figure's clip ends. [Units: s]
  static constexpr float kDoorLead = 1.0f;

  const char* typeName() const override { return "KRV_SkeletonBehaviour"; }

  void Initialize() override;
  void OnDestroy() override;
  void Touched(bool byPlayer, bool trapPlayer) override;

  bool CanPray() const override;
  int placedItems() const override { return items; }
  /// The first unset piece whose id is the held item's; null when none fits.
  KRV_SkeletonPiece* CheckCanSetItem();

  std::vector<KRV_SkeletonPiece> pieces;
  /// Pieces set so far.
  std::int32_t items = 0;
  /// The figure shown while the ritual plays; its default clip sets the timing.
  engine::Ref<engine::GameObject> Angleobject;
  /// Hidden while the figure plays.
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> Tesmiraobj;
  /// The door the ritual opens.
  engine::Ref<KRV_OpenCloseBehaviour> doorsManager;

 private:
  void PlayRitual();
};

}  // namespace game
