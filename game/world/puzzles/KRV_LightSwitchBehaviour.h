#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/world/KRV_OpenCloseBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

// The generator's lever. Pulled down with the cable in hand it takes the
// cable and switches the power on for good; with anything else it refuses the
// item after a second and swings back up; empty-handed it springs back.
class KRV_LightSwitchBehaviour : public KRV_OpenCloseBehaviour {
 public:
  /// A refused item stays in the hand this long before the lever swings back. [Units: s]
  static constexpr float kRefuseDelay = 1.0f;

  const char* typeName() const override { return "KRV_LightSwitchBehaviour"; }

  void Touched(bool byPlayer, bool trapPlayer) override;
  void OnFinishAction() override;

  /// The item set into the generator.
  engine::Ref<KRV_TouchableElement> currentItem;
  /// The cable is in: the power is on.
  bool hasItem = false;
  /// Ids of the items the generator takes.
  std::vector<std::int32_t> validIds;
  /// The cable prop shown once the item is in.
  engine::Ref<engine::GameObject> cable;

 private:
  engine::Routine SettingRoutine();
};

}  // namespace game
