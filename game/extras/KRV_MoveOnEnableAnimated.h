#pragma once

#include <string>

#include "game/extras/KRV_WaypointMover.h"

namespace engine {
class Animator;
}

namespace game {

// A figure that plays an animator state (a walk, a crawl) while it moves.
class KRV_MoveOnEnableAnimated : public KRV_WaypointMover {
 public:
  const char* typeName() const override { return "KRV_MoveOnEnableAnimated"; }
  void Awake() override;

  /// The same object's animator.
  engine::Ref<engine::Animator> animator;
  /// The state played on every enable.
  std::string animname;

 protected:
  void beginPath() override;
};

}  // namespace game
