/*
 * Sets the selectable flag before calling Initialize, so an override can still change it.
 */
#include "game/world/KRV_TouchableElement.h"

namespace game {

void KRV_TouchableElement::Start() {
  interactuable = startInteractuable;
  Initialize();
}

}  // namespace game
