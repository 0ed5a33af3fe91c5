#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Light;
}

namespace game {

// The ritual room's failing lamp: long on, then a quick off-on-off stutter, for as long as it lives.
class KRV_SkeletonLightBehaviour : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_SkeletonLightBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  /// Starts the flicker (the scene calls it).
  void OnLightEnabled();

  engine::Ref<engine::Light> l;

 private:
  engine::Routine Flicker();
};

}  // namespace game
