#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace game {

// The look-sensitivity slider of the menus' settings: it shows the stored
// sensitivity and stores what the player sets, which the school reads when
// it starts.
class KRV_SensitivitySetting : public engine::Component {
 public:
  /// As the school's default. [Units: sensitivity factor]
  static constexpr float kDefaultSensitivity = 10.0f;

  const char* typeName() const override { return "KRV_SensitivitySetting"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnSensitivityChanged(float value);

  /// The same object's slider when not set.
  engine::Ref<engine::Slider> slider;
};

}  // namespace game
