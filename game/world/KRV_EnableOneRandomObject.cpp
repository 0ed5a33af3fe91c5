/*
 * Hides every listed object, then shows one drawn at random, afresh on each enabling.
 */
#include "game/world/KRV_EnableOneRandomObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void KRV_EnableOneRandomObject::OnEnable() {
  if (objects.empty()) {
    world().log().warning("No objects assigned!");
    return;
  }
  for (const auto& o : objects) {
    if (o) o->SetActive(false);
  }
  const auto& chosen = objects[static_cast<std::size_t>(world().random().range(0, static_cast<int>(objects.size())))];
  // The draw may land on an empty reference, and then nothing is shown.
  if (chosen) chosen->SetActive(true);
}

}  // namespace game
