#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// A test button: switches the Grell's component on and off.
class KRV_grellonoff : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_grellonoff"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  /// The button's handler; the first press disables the Grell.
  void OnoffFanction();

  engine::Ref<engine::GameObject> Grellobj;
  engine::Ref<engine::Text> text;
};

}  // namespace game
