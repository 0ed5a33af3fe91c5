/*
 * Defines the shared ritual pointer, null until an implementation publishes itself.
 */
#include "game/links/GrellRitualLink.h"

namespace game {

GrellRitualLink* GrellRitualLink::instance = nullptr;

}  // namespace game
