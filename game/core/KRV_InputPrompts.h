#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Graphic;
}  // namespace engine

namespace game {

// The HUD speaks the language of the device last used: after a touch the
// stick and the round buttons are drawn; with the keyboard and mouse, or a
// controller, they are not, and each button shows instead a key cap with the
// player's key or controller button above its label. Only the drawing
// changes: the buttons stay where they are, keep taking touches (the first
// touch brings them back), and show and hide as the game decides.
class KRV_InputPrompts : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_InputPrompts"; }

  void Start() override;
  void LateUpdate() override;
  /// Draws for the current device and bindings now.
  void Refresh();

  /// Drawn only after a touch: the stick, the buttons' round backgrounds, the pause sign.
  std::vector<engine::Ref<engine::Graphic>> touchOnly;
  /// The actions with a prompt ("act", "drop", "crouch", "hide", "shoot", "pause", ...) and, in the
  /// same order, their key caps: an object whose first text shows the key or button.
  std::vector<std::string> promptActions;
  std::vector<engine::Ref<engine::GameObject>> keycaps;

 private:
  std::vector<float> touchAlpha_;
  int shownDevice_ = -1;
  int shownBindings_ = -1;
};

}  // namespace game
