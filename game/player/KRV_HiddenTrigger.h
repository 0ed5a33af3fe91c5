#pragma once

#include "game/player/KRV_HiddenElement.h"

namespace game {

// The inside of a wardrobe or locker: closing its door with the player inside hides him.
class KRV_HiddenTrigger : public KRV_HiddenElement {
 public:
  const char* typeName() const override { return "KRV_HiddenTrigger"; }

  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
