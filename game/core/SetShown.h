#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

/// Shows or hides a HUD or scene object that a scene may leave unassigned.
inline void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace game
