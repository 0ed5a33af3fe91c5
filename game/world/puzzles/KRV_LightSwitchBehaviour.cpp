/*
 * Decides what happens when the lever's movement ends, by what the hand holds and where the lever
 * stands. Touched starts the movement while `hasItem` is false; OnFinishAction then starts
 * SettingRoutine for a held item at the open end, or touches the open lever again when the hand is
 * empty. SettingRoutine either accepts the item for good or swings the lever shut with its own
 * tween.
 */
#include "game/world/puzzles/KRV_LightSwitchBehaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_LightSwitchBehaviour::Touched(bool byPlayer, bool) {
  if (!hasItem) touchOpenClose(byPlayer, false);
}

void KRV_LightSwitchBehaviour::OnFinishAction() {
  KRV_OpenCloseBehaviour::OnFinishAction();
  if (puzzle::HeldItem()) {
    if (!hasItem && state == openState::OPENED) StartRoutine("SettingRoutine", SettingRoutine());
    return;
  }
  if (hasItem) return;
  if (state != openState::OPENED) {
    puzzle::Say("lever_description");
  } else {
    Touched(true, false);
  }
}

engine::Routine KRV_LightSwitchBehaviour::SettingRoutine() {
  KRV_TakeableObject* held = puzzle::HeldItem();
  if (!held) co_return;
  if (std::find(validIds.begin(), validIds.end(), held->id) != validIds.end()) {
    // From here on Touched and OnFinishAction start nothing more, so the lever stays down.
    hasItem = true;
    currentItem.reset(held);
    if (KRV_ProgressManager::instance) KRV_ProgressManager::instance->SwitchLightOn();
    puzzle::Say("lever_success");
    if (cable) cable->SetActive(true);
    if (KRV_MyController* player = KRV_PlayersManager::CurrentChild()) puzzle::UseUpHeldItem(*player);
    interactuable = false;
    KRV_AudioManager::Play("generator_on");
    KRV_AnalyticsService::Send(world(), "generator_on");
    puzzle::Step(*this, "power_on");
    co_return;
  }

  co_await engine::WaitForSeconds{kRefuseDelay};
  // This swing does not go through touchOpenClose, so its own callback has to set the CLOSED state
  // and the colliders at the end.
  setState(openState::CLOSING, true);
  engine::Tweens::Kill(moving(), false);
  engine::Tweens::LocalRotate(moving(), rotationClosed, actionTime, engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this] {
        setState(openState::CLOSED, true);
        SetColliders(true);
      });
  puzzle::Say("lever_try");
}

}  // namespace game
