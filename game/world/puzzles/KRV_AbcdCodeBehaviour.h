#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/world/puzzles/KRV_CodePadBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The three-digit pad: its code is drawn afresh at every load of the scene,
// written on the world text tagged "Codetxt", and one of the code notes is shown.
class KRV_AbcdCodeBehaviour : public KRV_CodePadBehaviour {
 public:
  static KRV_AbcdCodeBehaviour* instance;
  /// Digits of the drawn code.
  static constexpr std::size_t kCodeDigits = 3;

  const char* typeName() const override { return "KRV_AbcdCodeBehaviour"; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The notes; exactly one is shown per load.
  std::vector<engine::Ref<engine::GameObject>> Codeobj;
  /// The world text that shows the code; the one tagged "Codetxt" when not set.
  engine::Ref<engine::Text> codetext;

 protected:
  std::size_t codeLength() const override { return kCodeDigits; }
};

}  // namespace game
