#pragma once

#include "engine/core/Component.h"

namespace game {

// Progress of one run in the school; re-created with the scene, so every
// load of the school starts at day 1 with both flags down.
class KRV_ProgressManager : public engine::Component {
 public:
  static KRV_ProgressManager* instance;

  /// Days in a run; the last one is announced as such.
  static constexpr int kLastDay = 5;

  const char* typeName() const override { return "KRV_ProgressManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  void SwitchLightOn() { lightState = true; }

  /// [Limits: 1..5] raised only by the day cycle.
  int day = 1;
  /// The generator lever has been pulled.
  bool lightState = false;
  /// The shutter to the inner school has been opened.
  bool schoolOpened = false;
};

}  // namespace game
