#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

/// Shows or hides a HUD or scene object that a scene may leave unassigned.
inline void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

/// Shows a button, and its first child (the marker that it is usable) only when `marker`.
inline void showWithMarker(const engine::Ref<engine::GameObject>& button, bool marker) {
  if (!button) return;
  button->SetActive(true);
  engine::Transform& t = button->transform();
  if (t.childCount() > 0) t.child(0)->gameObject().SetActive(marker);
}

}  // namespace game
