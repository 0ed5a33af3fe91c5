#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

// A text that fades to part opacity and back, endlessly.
class KRV_Textcolorblinkeffect : public engine::Component {
 public:
  /// The low end of the fade. [Limits: 0..1]
  static constexpr float kLowAlpha = 0.59f;

  const char* typeName() const override { return "KRV_Textcolorblinkeffect"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

  engine::Ref<engine::Text> uiText;
  /// One leg of the fade. [Units: s] [Limits: > 0]
  float duration = 0.5f;
};

}  // namespace game
