#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class KRV_TouchableElement;

// Base of hiding places: a wardrobe or locker with a door, or a quick spot without one.
class KRV_HiddenElement : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_HiddenElement"; }
  bool wantsFrameCalls() const override { return false; }

  /// The door that closes the place (a door touchable); none for a quick spot.
  engine::Ref<KRV_TouchableElement> door;
  /// The player is hidden here.
  bool isHiddenHere = false;
};

}  // namespace game
