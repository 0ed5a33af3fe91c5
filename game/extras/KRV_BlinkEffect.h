#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

// A text that blinks once when it first shows: out, a pause, and back.
class KRV_BlinkEffect : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_BlinkEffect"; }
  void Start() override;

  engine::Ref<engine::Text> text;
  /// [Units: s] [Limits: >= 0]
  float fadeDuration = 0.5f;
  /// The pause while the text is gone. [Units: s] [Limits: >= 0]
  float delayBetweenFades = 1.0f;
};

}  // namespace game
