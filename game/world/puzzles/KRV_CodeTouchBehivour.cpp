/*
 * Reads the code from the pad's text at the moment of the touch; without a pad or a text the code
 * part is empty.
 */
#include "game/world/puzzles/KRV_CodeTouchBehivour.h"

#include "engine/ui/Text.h"
#include "game/world/puzzles/KRV_AbcdCodeBehaviour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_CodeTouchBehivour::Touched(bool, bool) {
  const KRV_AbcdCodeBehaviour* pad = KRV_AbcdCodeBehaviour::instance;
  const std::string code = pad && pad->codetext ? pad->codetext->text : std::string();
  puzzle::Say("master_room_code " + code);
}

}  // namespace game
