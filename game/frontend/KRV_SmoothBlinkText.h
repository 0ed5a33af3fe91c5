#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

// A text that breathes: its opacity swings between two levels with game time.
class KRV_SmoothBlinkText : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_SmoothBlinkText"; }

  void Awake() override;
  void Update() override;

  engine::Ref<engine::Text> uiText;
  /// [Units: rad/s]
  float speed = 1.5f;
  /// Opacity range on the 0..255 scale. [Limits: 0..255]
  float alphaMin = 170;
  float alphaMax = 225;
};

}  // namespace game
