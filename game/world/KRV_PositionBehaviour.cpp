/*
 * Hands each marker to the area registry at start, if one exists.
 */
#include "game/world/KRV_PositionBehaviour.h"

#include "game/world/KRV_PositionsController.h"

namespace game {

void KRV_PositionBehaviour::Start() {
  if (KRV_PositionsController::instance) KRV_PositionsController::instance->AddPosition(*this);
}

}  // namespace game
