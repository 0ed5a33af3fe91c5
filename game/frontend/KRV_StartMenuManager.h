#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class KRV_CustomCheckBoxBehaviour;

// The start menu: the start button, the settings window with the music box,
// and the large banner.
class KRV_StartMenuManager : public engine::Component {
 public:
  static KRV_StartMenuManager* instance;
  /// Fade to the main menu. [Units: s]
  static constexpr int kMainMenuFade = 1;
  static constexpr int kMainMenuIndex = 2;

  const char* typeName() const override { return "KRV_StartMenuManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowWindow();
  void HideWindow();
  void OnClickStart();

  engine::Ref<engine::GameObject> startButton;
  engine::Ref<engine::GameObject> settingsWindow;
  /// The music box (type Music).
  engine::Ref<KRV_CustomCheckBoxBehaviour> musicCheckBox;
};

}  // namespace game
