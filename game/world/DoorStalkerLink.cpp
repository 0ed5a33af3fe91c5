/*
 * Defines the shared DoorStalkerLink pointer, which starts out null.
 */
#include "game/links/DoorStalkerLink.h"

namespace game {

DoorStalkerLink* DoorStalkerLink::instance = nullptr;

}  // namespace game
