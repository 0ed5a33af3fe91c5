#pragma once

#include "engine/core/Component.h"

namespace game {

// On the Grell's model: the events of its clips (steps, the blow, the blood
// on the camera). They act only in the intro and the school.
class KRV_GrellAnimation : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_GrellAnimation"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void OnDestroy() override;

  void Step();
  void LiftHide();
  void Smash();
  void CameraSmash();
  void HitPlayerCrawling();

 private:
  static bool inGameScene();
};

}  // namespace game
