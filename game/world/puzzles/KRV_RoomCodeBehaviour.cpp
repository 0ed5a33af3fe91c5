/*
 * Starts the pad with an empty entry and no usable code; a code set before Start would be
 * overwritten.
 */
#include "game/world/puzzles/KRV_RoomCodeBehaviour.h"

#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_RoomCodeBehaviour::Start() {
  pressed.clear();
  currentCode = kNoCode;
  UpdateDisplay();
}

void KRV_RoomCodeBehaviour::setCurrentCode(const std::string& code) {
  currentCode = code;
  puzzle::Step(*this, "code_set", {{"code", code}});
}

}  // namespace game
