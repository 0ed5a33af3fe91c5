#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace game {

// A scripted figure that walks its points in order each time its object is
// enabled, and switches itself off after the last one. The two movers of the
// scenes derive from it: one with footsteps, one with an animator state.
class KRV_WaypointMover : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  /// Jumped to on every enable when set.
  engine::Ref<engine::Transform> startPoint;
  std::vector<engine::Ref<engine::Transform>> targetPoints;
  /// Time for each leg. [Units: s] [Limits: >= 0]
  float duration = 2;
  engine::Ease easeType = engine::Ease::OutQuad;
  engine::Tween moveTween;
  /// The point being walked to.
  int currentIndex = 0;

 protected:
  /// Before the start point is taken.
  virtual void beginPath() {}
  /// A leg begins, and one ends (completed, not cut short).
  virtual void legStarted() {}
  virtual void legEnded() {}
  virtual void stopped() {}

 private:
  void MoveToNextPoint();
};

}  // namespace game
