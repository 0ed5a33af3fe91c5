#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class FogEffect;
}  // namespace engine

namespace game {

class KRV_TorchLightDistance;

// Sets the scene up for the difficulty mode when the scene starts: how far
// the player's camera renders, how far the Grell sees, the fog, and in the
// hardest mode a short, dim torch.
class KRV_DifficultyManager : public engine::Component {
 public:
  /// Camera view distance and Grell sight range of modes 0 and 1, and of mode 2. [Units: m]
  static constexpr float kViewDistance = 30.0f;
  static constexpr float kSightRange = 15.0f;
  static constexpr float kHardViewDistance = 10.0f;
  static constexpr float kHardSightRange = 8.0f;
  /// The hardest mode's fog and torch change this long after the start, once the torch has
  /// taken its own values. [Units: s]
  static constexpr float kHardSetUpDelay = 0.2f;

  const char* typeName() const override { return "KRV_DifficultyManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

  engine::Ref<engine::Camera> mainCamera;
  /// The player's torch.
  engine::Ref<KRV_TorchLightDistance> lightdis;
  engine::Ref<engine::FogEffect> fog;

 private:
  void hardSetUp();
};

}  // namespace game
