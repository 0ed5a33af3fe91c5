#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
}

namespace game {

// The victory shot: its object is activated at the end of the escape, plays
// its two animations and "final_ending", and shows the game-complete panel
// when the camera's clip is over.
class KRV_VictoryScene : public engine::Component {
 public:
  static KRV_VictoryScene* Instance;

  const char* typeName() const override { return "KRV_VictoryScene"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Shows the game-complete panel.
  void GameComplitePanel();

  /// What the shot shows; its default clip plays.
  engine::Ref<engine::Animation> Lastaimation;
  /// The shot's camera; the panel follows the end of its default clip.
  engine::Ref<engine::Animation> CameraAnimation;
};

}  // namespace game
