/*
 * Defines the shared link pointer, which starts out null.
 */
#include "game/stalker/GrellRitualLink.h"

namespace game {

GrellRitualLink* GrellRitualLink::instance = nullptr;

}  // namespace game
