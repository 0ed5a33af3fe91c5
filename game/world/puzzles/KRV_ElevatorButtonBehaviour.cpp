/*
 * Gives the player two ways to start the lift: the button runs one that works and is idle, and the
 * machinery repairs a broken one with the held item kOilId and starts its first run. Both read
 * `works`, which the load in the cage may have set already. The button moves on every touch,
 * whatever the lift's state.
 */
#include "game/world/puzzles/KRV_ElevatorButtonBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/puzzles/KRV_ElevatorBehaviour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_ElevatorButtonBehaviour::Touched(bool, bool) {
  KRV_AudioManager::Play("elevator_button");
  KRV_ElevatorBehaviour* lift = elevator.get();
  if (lift && lift->works && !lift->busy) {
    lift->UseElevator();
  } else {
    puzzle::Say(lift && lift->works ? "elevator_on_using" : "elevator_broken");
  }

  engine::Transform& t = transform();
  // Completing a running press puts the button back before its rest position is read; a second
  // touch halfway in would otherwise take the pushed-in place as rest and creep deeper.
  engine::Tweens::Kill(t, true);
  const engine::Vec3 rest = t.localPosition();
  // The press runs along the button's own up axis, written in its parent's terms.
  const engine::Vec3 up = t.parent() ? t.parent()->inverseTransformDirection(t.up()) : t.up();
  engine::Tweens::LocalMove(t, rest - up * kPressDepth, kPressSeconds).SetEase(engine::Ease::Linear);
  engine::Tweens::LocalMove(t, rest, kPressSeconds).SetDelay(kPressSeconds).SetEase(engine::Ease::Linear);
}

void KRV_ElevatorMechanicSystemBehaviour::Touched(bool, bool) {
  KRV_ElevatorBehaviour* lift = elevator.get();
  if (lift && lift->works) {
    puzzle::Say("elevator_works");
    return;
  }
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!lift || !player || puzzle::HeldId() != kOilId) {
    puzzle::Say("elevator_broken");
    return;
  }
  puzzle::Say("elevator_fix_oil");
  puzzle::UseUpHeldItem(*player);
  lift->Repair("oil");
  lift->UseElevator();
  KRV_AnalyticsService::Send(world(), "elevator_oil");
  KRV_AudioManager::Play("gears");
}

}  // namespace game
