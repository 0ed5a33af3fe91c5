/*
 * Drives two shutters on top of KRV_OpenCloseBehaviour that report the same step at different
 * moments: the lift's after its opening has finished, the entrance's as soon as its touch is
 * accepted.
 */
#include "game/world/puzzles/KRV_PersianaElevatorBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_PersianaElevatorBehaviour::OnFinishAction() {
  KRV_OpenCloseBehaviour::OnFinishAction();
  // The button's own flag is the once-only guard: after it is set, later openings report nothing.
  if (state == openState::OPENED && callButton && !callButton->interactuable) {
    callButton->interactuable = true;
    puzzle::Step(*this, "shutter_opened");
  }
}

void KRV_PersianaEntranceBehaviour::Touched(bool byPlayer, bool trapPlayer) {
  if (button) {
    // Earlier tweens end first, so quick touches don't pile up. The return waits out the 0.15 s
    // push, making the press 0.3 s long.
    engine::Tweens::Kill(*button, true);
    engine::Tweens::LocalMoveZ(*button, kButtonPushedZ, kButtonSeconds).SetEase(engine::Ease::Linear);
    engine::Tweens::LocalMoveZ(*button, kButtonRestZ, kButtonSeconds)
        .SetDelay(kButtonSeconds)
        .SetEase(engine::Ease::Linear);
  }
  if (opened) return;
  KRV_AudioManager::Play("elevator_button");
  if (!KRV_ProgressManager::instance || !KRV_ProgressManager::instance->lightState) {
    puzzle::Say("entrance_button_description");
    return;
  }
  touchOpenClose(byPlayer, trapPlayer);
  KRV_AnalyticsService::Send(world(), "switch_on");
  opened = true;
  puzzle::Step(*this, "shutter_opened");
}

}  // namespace game
