/*
 * Turns a target into its fixed text, a string literal that the caller must not free.
 */
#include "game/stalker/GrellTarget.h"

namespace game {

const char* grellTargetName(GrellTarget target) {
  switch (target) {
    case GrellTarget::NONE: return "NONE";
    case GrellTarget::PLAYER: return "PLAYER";
    case GrellTarget::RANDOM: return "RANDOM";
    case GrellTarget::DOOR: return "DOOR";
    case GrellTarget::ROOM: return "ROOM";
    case GrellTarget::NOISE: return "NOISE";
    case GrellTarget::LAST_SEEN_PLAYER_POSITION: return "LAST_SEEN_PLAYER_POSITION";
    case GrellTarget::PRAY: return "PRAY";
  }
  // A number outside the enumerators, such as 8, also reads as NONE.
  return "NONE";
}

}  // namespace game
