#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace game {

// A text whose colour goes to a warning colour and back, forever.
class KRV_TextBlink : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_TextBlink"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;

  engine::Ref<engine::Text> myText;
  engine::Vec4 blinkColor{1, 0, 0, 1};
  /// Legs per second. [Units: 1/s] [Limits: > 0]
  float blinkSpeed = 2;
  engine::Vec4 originalColor{1, 1, 1, 1};

 private:
  engine::Routine blink();
  engine::Routine leg(engine::Vec4 from, engine::Vec4 to);
};

}  // namespace game
