#include "game/player/KRV_DragZone.h"

#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace game {

void KRV_DragZone::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  // The view turns from the first pixel of a drag; a threshold would swallow slow, fine aiming.
  eventData.useDragThreshold = false;
}

void KRV_DragZone::OnDrag(engine::PointerEventData& eventData) {
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->DoOrbit(eventData.delta);
}

}  // namespace game
