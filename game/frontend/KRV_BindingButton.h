#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

class KRV_ControlsPage;

// One cell of the controls page: the key or the controller button of one action.
class KRV_BindingButton : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_BindingButton"; }
  bool wantsFrameCalls() const override { return false; }

  /// The button's click: the page waits for this cell's key or button.
  void OnClick();

  /// "act", "drop", "crouch", "hide", "shoot", "pause", "forward", "back", "left" or "right".
  std::string action;
  /// The controller column; else the keyboard's.
  bool controller = false;
  engine::Ref<engine::Text> label;
  engine::Ref<KRV_ControlsPage> page;
};

}  // namespace game
