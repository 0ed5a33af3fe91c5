#pragma once

#include "engine/core/Component.h"

namespace game {

// The intro's "caught" card. The capture in the intro ends the way every
// capture does, by showing the offer panel; in the intro that panel is this
// card, which declines the offer by itself after a moment, so the day cycle
// ends the intro and loads the school.
class KRV_IntroCaptureEnd : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_IntroCaptureEnd"; }
  bool wantsFrameCalls() const override { return false; }

  void OnEnable() override;
  void OnDisable() override;
  void EndIntro();

  /// How long the card stays before the intro ends. [Units: s] [Limits: >= 0]
  float seconds = 2.0f;
};

}  // namespace game
