/*
 * The first touch, by the player or not, clears blocking and makes the linked pedestal
 * interactuable; each touch then goes on to the usual takeable handling.
 */
#include "game/world/puzzles/KRV_BookBlockingBehaviour.h"

#include "game/world/puzzles/KRV_MagicLibraryBehaviour.h"

namespace game {

void KRV_BookBlockingBehaviour::Touched(bool byPlayer, bool trapPlayer) {
  if (blocking) {
    blocking = false;
    if (pedestal) pedestal->interactuable = true;
  }
  KRV_TakeableObject::Touched(byPlayer, trapPlayer);
}

}  // namespace game
