// The HUD half of the in-game user-interface controller: the on-screen
// buttons, the sensitivity slider, the hint and the desktop keys.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AdsAndConsentSeam.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/core/KRV_GameUIController.h"
#include "game/core/KRV_MessagesManager.h"
#include "game/core/SetShown.h"
#include "game/links/DoorLink.h"
#include "game/links/GunLink.h"
#include "game/player/KRV_FastHide.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_MyController.h"
#include "game/player/KRV_PlayerMovement.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_ItemIds.h"
#include "game/world/KRV_TakeableObject.h"
#include "game/world/KRV_TouchableElement.h"

namespace game {

namespace {

/// Noise of a drop by the release button, as the Grell hears it.
constexpr float kReleaseNoise = 10.0f;
/// The hint panel fades in over this. [Units: s]
constexpr float kHintFadeIn = 3.0f;

// Reads the object's own active flag, not its parents'. An unset reference counts as not shown.
bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// The first child is the button's state marker; a button without children is left unchanged.
void setFirstChildShown(engine::GameObject& button, bool marker) {
  engine::Transform& t = button.transform();
  if (t.childCount() > 0) t.child(0)->gameObject().SetActive(marker);
}

/// Presses the first button at or under `object`; false when there is none.
bool pressButton(const engine::Ref<engine::GameObject>& object) {
  auto* button = object ? object->GetComponentInChildren<engine::Button>() : nullptr;
  if (!button) return false;
  button->Press();
  return true;
}

// False in a scene without a stalker, so hiding is not refused there.
bool grellAttacks() { return StalkerLink::instance && StalkerLink::instance->isAttacking(); }

}  // namespace

// No current player counts as blocked. Callers rely on this: after a false result they use
// CurrentChild() without a null test.
bool KRV_GameUIController::playerBlocked() const {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  return !player || player->blocked;
}

// ---- Buttons ----------------------------------------------------------------------

void KRV_GameUIController::OnClickAction() {
  if (playerBlocked()) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // May be null; the cast below then gives null too, and the button is still hidden and paused.
  KRV_TouchableElement* target = player->current.get();
  if (auto* door = dynamic_cast<DoorLink*>(target)) {
    // Leaves the door reports as touched before get their touch ahead of the door itself. Entries
    // may be null.
    for (KRV_TouchableElement* leaf : door->doorsTouchedBefore()) {
      if (leaf) leaf->Touched(true, false);
    }
  }
  // Hidden before the target is touched, so a change Touched makes to the button is not
  // overwritten here.
  setShown(actionButton, false);
  if (target) target->Touched(true, false);
  // The button stays away for half a second even while the ray still offers the object.
  player->canCheckAction = false;
  // Drops the call still pending from an earlier click. With clicks at 0 and 0.3 s, that call
  // would end the second pause at 0.5 s instead of 0.8 s.
  player->CancelInvoke("CanCheckAction");
  player->Invoke("CanCheckAction", KRV_MyController::kActionPause, [player] { player->CanCheckAction(); });
}

// Shared by the button and the drop key. A blocked player or the doll leaves everything as it is;
// otherwise the item buttons are hidden even if nothing was in hand.
void KRV_GameUIController::releaseCarried(bool reportNoise) {
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player || player->blocked) return;
  // Steering the doll leaves nothing in hand to drop.
  if (KRV_PlayersManager::instance && KRV_PlayersManager::instance->isBaby) return;
  if (player->hasObjectOnHand && player->objectOnHand) {
    // Taken before Release, because the noise position is still needed afterwards and must not
    // depend on objectOnHand staying set.
    KRV_TakeableObject& carried = *player->objectOnHand;
    // Cleared first, so code run by Release already finds the hand marked empty.
    player->hasObjectOnHand = false;
    carried.Release();
    // Heard where the object leaves the hand: this controller lives on a screen canvas, whose
    // position is in pixels and means nothing to the Grell's hearing.
    if (reportNoise && StalkerLink::instance) StalkerLink::instance->AddNoise(carried.transform().position(), kReleaseNoise);
  }
  setShown(releaseButton, false);
  setShown(startDollButton, false);
  setShown(ShootBtn, false);
}

void KRV_GameUIController::OnClickRelease() { releaseCarried(true); }

void KRV_GameUIController::OnClickStandUp() {
  if (playerBlocked()) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Only rising is tested for room; a standing player may crouch anywhere.
  if (!player->standup && !player->CanStandup()) return;
  KRV_AudioManager::Play("hide");
  player->standup = !player->standup;
  UpdateStandupSprite();
  player->UpdateStandUp();
  // Refreshed again so the picture still matches if UpdateStandUp changes the stance.
  UpdateStandupSprite();
}

void KRV_GameUIController::OnClickFastHidding() {
  if (playerBlocked()) return;
  // An attack refuses both entering and leaving a spot: the button goes away, and neither the
  // state nor the sound follows.
  if (grellAttacks()) {
    setShown(fastHiddingUI, false);
    return;
  }
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  // Null when the current hiding place is of another type; then only the buttons and the sound
  // change.
  auto* spot = dynamic_cast<KRV_FastHide*>(player->currentHide.get());
  // Already hidden means this press leaves the spot. The stick returns, and the release button too
  // if something is carried.
  if (player->isHidden) {
    if (spot) spot->OnExitHide();
    setShown(joystickUI, true);
    if (player->hasObjectOnHand && player->objectOnHand) {
      setShown(releaseButton, true);
      if (player->objectOnHand->id == KRV_ItemIds::kDollBomb && startDollButton) {
        startDollButton->SetActive(true);
        // The marker goes off because the doll can be used only while hidden, and the player has
        // just come out.
        setFirstChildShown(*startDollButton, false);
      }
    }
  } else {
    // Nothing can be dropped by button while hidden; the exit branch brings the button back.
    setShown(releaseButton, false);
    if (spot) spot->OnHide();
    setShown(joystickUI, false);
  }
  KRV_AudioManager::Play("hide");
}

void KRV_GameUIController::OnClickUseDoll() {
  if (playerBlocked()) return;
  KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player->isHidden) {
    if (KRV_MessagesManager::instance) KRV_MessagesManager::instance->ShowMessage("must_be_hidden");
    return;
  }
  if (KRV_TakeableObject* doll = player->objectOnHand.get()) {
    // Detached before being switched off, so the doll no longer hangs under the player.
    doll->transform().setParent(nullptr);
    // This flag is what empties the hand: releaseCarried and the exit from hiding test it along
    // with objectOnHand, which is not cleared here.
    player->hasObjectOnHand = false;
    doll->gameObject().SetActive(false);
  }
  setShown(startDollButton, false);
}

void KRV_GameUIController::ShootGun() {
  if (playerBlocked()) return;
  // Looked up on each shot, so a gun that appears later in the scene is found; with none, the
  // press does nothing.
  if (auto* gun = world().FindObjectOfType<GunLink>()) gun->FireGun();
}

void KRV_GameUIController::OnClickMenu() {
  KRV_AudioManager::Play("button");
  KRV_Joystick* stick = j.get();
  // Falls back to the stick of the player's movement when the controller has none of its own.
  if (!stick) {
    const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
    if (player && player->movement) stick = player->movement->joystick.get();
  }
  // Done before the scene load, while the stick still exists and can give up its axis.
  if (stick) stick->UnRegisterAxis();
  AdsAndConsentSeam::showInterstitial();
  // Build index 1 is the start menu, the same index KRV_GameManager loads after boot.
  world().LoadScene(1);
}

void KRV_GameUIController::OnSensivityChanged() {
  if (slider && KRV_SimpleSmoothMouseLook::instance) {
    // Changes the running look only; this handler writes nothing to the store.
    KRV_SimpleSmoothMouseLook::instance->ChangeCameraSensivity(slider->value());
  }
}

void KRV_GameUIController::setYsoldeMoving(bool moving) {
  if (!ysolde) return;
  // The character is a second copy of the Grell's behaviour: its path agent is what stops it.
  if (auto* agent = ysolde->GetComponent<engine::NavAgent>()) agent->canMove = moving;
}

void KRV_GameUIController::Watchadtohint() {
  KRV_AudioManager::Play("button");
  HintOn();
}

void KRV_GameUIController::hintoff() {
  KRV_AudioManager::Play("button");
  setShown(HintObject, false);
  // Undoes the stop made by HintOn. The K toggle's own flag, grellbool, is not touched by the
  // hint.
  setYsoldeMoving(true);
}

void KRV_GameUIController::HintOn() {
  if (HintObject) {
    HintObject->SetActive(true);
    if (auto* image = HintObject->GetComponent<engine::Image>()) engine::Tweens::Fade(*image, 1.0f, kHintFadeIn);
  }
  setYsoldeMoving(false);
}

// ---- Called by the player side -----------------------------------------------------

void KRV_GameUIController::ShowFastHiddingUI() {
  // Not offered to a blocked player, while HideFastHiddingUI works at any time.
  if (!playerBlocked()) setShown(fastHiddingUI, true);
}

void KRV_GameUIController::HideFastHiddingUI() { setShown(fastHiddingUI, false); }

void KRV_GameUIController::OnReleaseObject() { setShown(releaseButton, false); }

void KRV_GameUIController::UpdateStandupSprite() {
  const KRV_MyController* player = KRV_PlayersManager::CurrentChild();
  if (!player || !standupButton) return;
  // The picture shows the present stance: standupSprite while standing, crawlSprite while
  // crouching.
  if (auto* image = standupButton->GetComponent<engine::Image>()) image->sprite = player->standup ? standupSprite : crawlSprite;
}

// ---- The doll bomb's count-down ---------------------------------------------------

void KRV_GameUIController::DollCountDown() { StartRoutine("DollCountDown", dollCountDownRoutine()); }

// Started under the name "DollCountDown", by which StopCountDown ends it. A start value of 60
// gives 60 waits of one second; zero or less skips the loop and explodes the doll at once.
engine::Routine KRV_GameUIController::dollCountDownRoutine() {
  // Reloaded on each start, so neither the member's initial 10 nor a rest from a stopped count
  // carries over.
  currentCountDown = dollCountDown;
  if (countdownTxt) {
    countdownTxt->text = std::to_string(currentCountDown);
    countdownTxt->gameObject().SetActive(true);
  }
  while (currentCountDown > 0) {
    co_await engine::WaitForSeconds{1.0f};
    --currentCountDown;
    if (countdownTxt) countdownTxt->text = std::to_string(currentCountDown);
  }
  if (countdownTxt) countdownTxt->gameObject().SetActive(false);
  if (KRV_PlayersManager::instance) KRV_PlayersManager::instance->ExplodeDoll();
}

void KRV_GameUIController::StopCountDown() {
  // Ends the routine before its last step, so the doll does not explode.
  StopRoutine("DollCountDown");
  if (countdownTxt) countdownTxt->gameObject().SetActive(false);
}

// ---- Keys -------------------------------------------------------------------------

bool KRV_GameUIController::pressEndPanelButton() {
  const auto& input = world().service<engine::Input>();
  auto& controls = world().service<KRV_ControlBindings>();
  // The act and pause buttons of the controller stand in for Enter and Escape, following the
  // player's bindings.
  const bool pad = input.GetGamepadButtonDown(controls.binding(KRV_ControlAction::Act).pad) ||
                   input.GetGamepadButtonDown(controls.binding(KRV_ControlAction::Pause).pad);
  if (!pad && !input.GetKeyDown("Return") && !input.GetKeyDown("Keypad Enter") && !input.GetKeyDown("Escape")) return false;
  // Game over is tried first. A panel that is hidden or has no button is passed over, and the
  // result stays false if neither could be pressed.
  for (const engine::Ref<engine::GameObject>* panel : {&gameOverPanel, &gamecompletePanel}) {
    if (!shown(*panel)) continue;
    // Through the button itself, so the key does exactly what its tap does.
    if (pressButton(*panel)) return true;
  }
  return false;
}

void KRV_GameUIController::UpdateHudKeys() {
  // A press spent on an end panel must not also act in the game: the controller's act button would
  // otherwise do both in one frame.
  if (pressEndPanelButton()) return;
  const auto& input = world().service<engine::Input>();
  if (input.GetKeyDown("K")) {
    // With grellbool starting as true, the first press stops the character and the second lets it
    // move again.
    setYsoldeMoving(!grellbool);
    grellbool = !grellbool;
  }
  // The player's own keys and controller buttons (the defaults are E, Q, C, H and F).
  auto& controls = world().service<KRV_ControlBindings>();
  if (controls.Pressed(KRV_ControlAction::Act) && shown(actionButton)) {
    OnClickAction();
    // The touch may have blocked the player, for instance by starting a scene; the frame's other
    // keys are then ignored.
    if (playerBlocked()) return;
  }
  // Passes false, so dropping by key adds no noise for the Grell, unlike the on-screen button.
  if (controls.Pressed(KRV_ControlAction::Drop) && shown(releaseButton) && !playerBlocked()) releaseCarried(false);
  if (controls.Pressed(KRV_ControlAction::Crouch) && !playerBlocked()) {
    KRV_MyController* player = KRV_PlayersManager::CurrentChild();
    // The same room test as in OnClickStandUp, which then plays the sound and changes the stance.
    if (player->standup || player->CanStandup()) OnClickStandUp();
  }
  if (controls.Pressed(KRV_ControlAction::Hide) && shown(fastHiddingUI)) {
    // Returning here also skips the shoot, doll and hint keys for this frame.
    if (playerBlocked()) return;
    if (grellAttacks()) {
      setShown(fastHiddingUI, false);
      return;
    }
    OnClickFastHidding();
  }
  // No block test is needed at this point, since ShootGun makes its own.
  if (controls.Pressed(KRV_ControlAction::Shoot) && shown(ShootBtn)) ShootGun();
  // Through the buttons themselves: the doll button carries the launcher that sets the doll off.
  if (controls.Pressed(KRV_ControlAction::Doll) && shown(startDollButton)) pressButton(startDollButton);
  // Not tied to the player being free, so the hint can be opened and closed while the player is
  // blocked.
  if (controls.Pressed(KRV_ControlAction::Hint)) {
    // The same key closes the panel, whose close button needs a pointer.
    if (shown(HintObject)) {
      hintoff();
    } else if (hintButton && hintButton->activeInHierarchy()) {
      pressButton(hintButton);
    }
  }
}

}  // namespace game
