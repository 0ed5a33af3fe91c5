#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

// Opens and closes a menu window from a button, with the menu click sound.
class KRV_PanelSwitch : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_PanelSwitch"; }
  bool wantsFrameCalls() const override { return false; }

  void Show();
  void Hide();

  engine::Ref<engine::GameObject> target;
};

}  // namespace game
