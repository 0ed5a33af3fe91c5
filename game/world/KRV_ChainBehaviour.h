#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

// A chain hanging from a fixed point: at creation each child link is hung
// below the one before (the first from the fixed point's body) on a hinge.
class KRV_ChainBehaviour : public engine::Component {
 public:
  /// Gap left between consecutive links. [Units: m]
  static constexpr float kLinkGap = 0.01f;

  const char* typeName() const override { return "KRV_ChainBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;

  engine::Ref<engine::Transform> mTrans;
  engine::Ref<engine::Rigidbody> mRb;
};

}  // namespace game
