/*
 * Turns a state into its fixed text through a switch without a default, so a compiler that warns
 * about unhandled enumerators can point out a newly added state.
 */
#include "game/stalker/GrellState.h"

namespace game {

// The pointer refers to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* grellStateName(GrellState state) {
  switch (state) {
    case GrellState::NONE: return "NONE";
    case GrellState::IDLE: return "IDLE";
    case GrellState::LOOKING_AROUND: return "LOOKING_AROUND";
    case GrellState::SEEN_PLAYER: return "SEEN_PLAYER";
    case GrellState::FOLLOWING_PLAYER: return "FOLLOWING_PLAYER";
    case GrellState::GO_TO_DOOR: return "GO_TO_DOOR";
    case GrellState::GO_TO_HIDE: return "GO_TO_HIDE";
    case GrellState::GO_TO_PRAY: return "GO_TO_PRAY";
    case GrellState::PRAYING: return "PRAYING";
    case GrellState::OPEN_DOOR: return "OPEN_DOOR";
    case GrellState::OPENING_DOOR: return "OPENING_DOOR";
    case GrellState::FOLLOWING_LAST_SEEN_POSITION: return "FOLLOWING_LAST_SEEN_POSITION";
    case GrellState::FOLLOWING_LAST_HEARD_POSITION: return "FOLLOWING_LAST_HEARD_POSITION";
    case GrellState::RANDOM_WAY: return "RANDOM_WAY";
    case GrellState::ATTACK: return "ATTACK";
    case GrellState::HEAR_NOISE: return "HEAR_NOISE";
    case GrellState::DEAD: return "DEAD";
    case GrellState::LOOKING_DOLL: return "LOOKING_DOLL";
  }
  // Reached only by a number outside the enumerators, such as 18, which then reads the same as a
  // real NONE.
  return "NONE";
}

}  // namespace game
