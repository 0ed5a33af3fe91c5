/*
 * Defines the static touch state, which belongs to no object and so keeps its values until code
 * writes them again.
 */
#include "game/player/KRV_Touch_Control_Manager.h"

namespace game {

int KRV_Touch_Control_Manager::moveTouchID = 0;
int KRV_Touch_Control_Manager::lookTouchID = 0;
bool KRV_Touch_Control_Manager::isMoving = false;
bool KRV_Touch_Control_Manager::islooking = false;

void KRV_Touch_Control_Manager::ResetToDefaults() {
  moveTouchID = 0;
  lookTouchID = 0;
  isMoving = false;
  islooking = false;
}

}  // namespace game
