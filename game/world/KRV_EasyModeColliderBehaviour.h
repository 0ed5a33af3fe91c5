#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace game {

// A passage blocker for the easiest mode: a box collider and a navmesh cut
// that close a passage to the Grell and the player. Marked `automatic` it
// removes itself at start on the harder modes; the trap door and its board
// switch theirs as the passage opens and shuts.
class KRV_EasyModeColliderBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_EasyModeColliderBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;

  /// Collider off, cut emptied.
  void DoDisable();
  /// Collider on, cut restored.
  void DoEnable();

  /// The cut's rectangle as the scene set it, taken at creation. [Units: m]
  engine::Vec2 rect{0, 0};
  /// Removed at start on difficulty modes above 0.
  bool automatic = false;

 private:
  void setCut(const engine::Vec2& size);
};

}  // namespace game
