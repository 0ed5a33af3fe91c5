#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// A world-space canvas finds its event camera once the scene has one.
class KRV_camerafinder : public engine::Component {
 public:
  /// [Units: s]
  static constexpr float kInterval = 1.0f;

  const char* typeName() const override { return "KRV_camerafinder"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

 private:
  engine::Routine findCamera();
};

}  // namespace game
