#include "game/world/DoorStalkerLink.h"

namespace game {

DoorStalkerLink* DoorStalkerLink::instance = nullptr;

}  // namespace game
