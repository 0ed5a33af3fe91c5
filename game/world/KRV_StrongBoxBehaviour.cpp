/*
 * Takes the safe's touches through stages kept in state and opened: locked by key, unlocked with
 * the crank unturned, then plain toggling through touchOpenClose. A touch with the key in hand
 * uses it up and moves the state to CLOSED; one without it plays a refusal. The next touch turns
 * the crank, and the callback at the end of that turn sets opened and opens the door. The refusal
 * and the crank turn clear interactuable, and their callbacks set it again.
 */
#include "game/world/KRV_StrongBoxBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/world/KRV_TakeableObject.h"

namespace game {

namespace {
// The crank turns as its angles are written: its full turn from rest is half a circle,
// which the shortest way could take either way round.
constexpr engine::RotateMode kCrankTurn = engine::RotateMode::FastBeyond360;
}  // namespace

void KRV_StrongBoxBehaviour::CrankReset() {
  if (manivela) {
    engine::Tweens::LocalRotate(*manivela, {0, 0, 60}, 0.3f, kCrankTurn).SetDelay(0.2f);
  }
  // Set at once, not when the swing ends: the crank comes to rest only 0.5 s later (0.2 s delay
  // plus 0.3 s turn).
  interactuable = true;
}

void KRV_StrongBoxBehaviour::Touched(bool byPlayer, bool trapPlayer) {
  (void)byPlayer;
  (void)trapPlayer;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (state == openState::CLOSED_BY_KEY) {
    const bool holdsKey =
        player && player->hasObjectOnHand && player->objectOnHand && player->objectOnHand->id == kSafeKeyId;
    if (holdsKey) {
      if (keyTapa) {
        engine::Tweens::LocalRotate(*keyTapa, {0, 0, -90}, 0.3f, kCrankTurn).OnComplete([this] { CrankReset(); });
      } else {
        CrankReset();
      }
      playThroughSource("manivela");
      // Destroyed before the reference is cleared, because the object is reached through
      // objectOnHand.
      world().Destroy(&player->objectOnHand->gameObject());
      player->hasObjectOnHand = false;
      player->objectOnHand.reset();
      // The release button would otherwise stay up with nothing in hand.
      player->OnObjectUsed();
      if (key) key->SetActive(true);
      showMessage("enter_safe_key");
      // This touch ends with the safe unlocked but shut; opening it takes another touch.
      setState(openState::CLOSED, true);
      return;
    }
    interactuable = false;
    if (manivela) {
      engine::Tweens::LocalRotate(*manivela, {0, 0, 90}, 0.3f, kCrankTurn).OnComplete([this] { CrankReset(); });
    } else {
      CrankReset();
    }
    playThroughSource("flickDoor");
    engine::Tweens::ShakeRotation(moving(), kFlickSeconds, {0, 1, 0}, 10, 90, true);
    showMessage("need_safe_key");
    return;
  }
  // Only the first opening passes here. Once opened is set, a safe that has been shut again goes
  // straight to touchOpenClose below.
  if (state == openState::CLOSED && !opened) {
    playThroughSource("manivela");
    interactuable = false;
    // Shared by both branches below: with a crank it runs when the 0.5 s turn completes, without
    // one it runs immediately, so the safe opens either way.
    auto turned = [this] {
      interactuable = true;
      opened = true;
      touchOpenClose(true, false);
    };
    if (manivela) {
      engine::Tweens::LocalRotate(*manivela, {0, 0, 240}, 0.5f, kCrankTurn).OnComplete(turned);
    } else {
      turned();
    }
    return;
  }
  touchOpenClose(true, false);
}

}  // namespace game
