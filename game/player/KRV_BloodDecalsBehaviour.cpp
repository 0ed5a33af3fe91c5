/*
 * Rolls every image below the object's children to a random angle about z at each enable,
 * including inactive ones, so the overlay varies between showings.
 */
#include "game/player/KRV_BloodDecalsBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace game {

void KRV_BloodDecalsBehaviour::OnEnable() {
  for (engine::Transform* child : transform().children()) {
    for (engine::Image* image : child->gameObject().GetComponentsInChildren<engine::Image>(true)) {
      const float roll = static_cast<float>(world().random().range(0, 360));
      image->transform().setLocalEulerAngles({0, 0, roll});
    }
  }
}

}  // namespace game
