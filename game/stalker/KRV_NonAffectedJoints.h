#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

// A joint below a bending segment that keeps part of its animated aim while
// the segment turns (an arm should not swing round with the chest). Data
// only; it sits on the joint and KRV_HeadLookController lists it.
class KRV_NonAffectedJoints : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_NonAffectedJoints"; }
  bool wantsFrameCalls() const override { return false; }

  /// The joint; its own transform when left unset. It aims at its first child.
  engine::Ref<engine::Transform> joint;
  /// How far it follows the segment's turn: 0 keeps its animated aim, 1 turns all the way. [Limits: 0..1]
  float effect = 0;
};

}  // namespace game
