#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class KRV_PlayerMovement;

// The in-game pause screen, opened by the HUD's pause button and by Escape:
// it stops game time, frees the cursor on desktop controls and shows the
// large banner until the player goes on or back to the menu.
class KRV_PauseController : public engine::Component {
 public:
  static KRV_PauseController* instance;

  const char* typeName() const override { return "KRV_PauseController"; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  /// Escape, released, opens or closes the screen.
  void Update() override;

  void OnPaused();
  void OnContinue();
  void BackToMenu();

  bool paused = false;
  /// The pause panel.
  engine::Ref<engine::GameObject> panel;
  /// The player's walker, found before the first frame; none: the cursor is left alone.
  engine::Ref<KRV_PlayerMovement> movement;

 private:
  void resume(bool offerInterstitial);
  bool desktopControls() const;
  void setDesktopLook(bool playing);
};

}  // namespace game
