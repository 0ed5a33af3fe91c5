/*
 * Maps door states to fixed names through one switch.
 */
#include "game/world/openState.h"

namespace game {

const char* openStateName(openState state) {
  switch (state) {
    case openState::OPENED: return "OPENED";
    case openState::CLOSED: return "CLOSED";
    case openState::CLOSING: return "CLOSING";
    case openState::OPENING: return "OPENING";
    case openState::CLOSING_AUTOMATIC: return "CLOSING_AUTOMATIC";
    case openState::CLOSED_BY_KEY: return "CLOSED_BY_KEY";
    case openState::CLOSED_BY_MACHINE_CODE: return "CLOSED_BY_MACHINE_CODE";
  }
  // Reached by a number outside the enumeration, such as 7 cast to openState, which then reads as
  // CLOSED.
  return "CLOSED";
}

}  // namespace game
