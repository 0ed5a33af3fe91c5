#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class Animation;
}

namespace game {

// The school's exit door: with the master key in hand it starts the ending,
// otherwise it only says what it needs.
class KRV_TouchExitBehaviour : public KRV_TouchableElement {
 public:
  /// From the acceptance of the key. [Units: s]
  static constexpr float kSecondBoltDelay = 1.0f;
  static constexpr float kSwingDelay = 1.0f;

  const char* typeName() const override { return "KRV_TouchExitBehaviour"; }

  void Touched(bool byPlayer, bool trapPlayer) override;

  /// The leaves' swing, played with its default clip when the key is accepted, so that the view
  /// glides out through an open doorway. Optional.
  engine::Ref<engine::Animation> doorLeaves;

 private:
  engine::Routine exitRoutine();
  /// The ending is one-way: once the key is accepted, further touches change nothing.
  bool leaving_ = false;
};

}  // namespace game
