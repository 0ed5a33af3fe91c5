#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Loads a scene by name straight away (the arriving scene still fades in),
// and quits the app while the back key is held.
class KRV_MenuButton : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_MenuButton"; }

  void Update() override;
  void ButtonClick();

  std::string SceneName;
};

}  // namespace game
