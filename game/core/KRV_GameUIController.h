#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class KRV_Joystick;

// The in-game user-interface controller of the intro and the school.
//
// This header holds the run flow: the five days, the black panels between
// them, the revive and extra-day offers, game over and game complete
// (KRV_GameUIController.cpp). The HUD half of the same class (action buttons,
// keys, hint, sensitivity slider handling) joins it in its own source file
// and adds its members in the HUD section below.
class KRV_GameUIController : public engine::Component {
 public:
  static KRV_GameUIController* instance;

  const char* typeName() const override { return "KRV_GameUIController"; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Run flow -----------------------------------------------------------

  /// Default look sensitivity when none is stored.
  static constexpr float kDefaultSensitivity = 10.0f;

  /// Starts a day: control back to the player, the day text, the panel fading away.
  void ShowDayText();
  /// Ends a day: the next one, the extra-day offer or the lost run.
  void ShowNewDayPanel();
  void ShowRevivePanel();
  /// Watch button of the revive offer.
  void ReviveWatchAd();
  /// The revive ad has closed: the same day goes on where the player stands.
  void ReviveFunction();
  /// Decline button of the revive offer.
  void Revivelost();
  /// Watch button of the extra-day offer.
  void WatchAdToGetOneMoreDay();
  /// The extra-day ad has closed: day 5 once more.
  void AdToGetNewDayFunction();
  /// Decline button of the extra-day offer: the run is lost.
  void GameOver();
  void ContinueToGameOver();
  void CanStartAnimation();
  void HideBlackScreen();
  void ShowGameOver();
  /// The run is won.
  void ShowGameCompletePanel();
  void ShowFinishText();
  void DisableRayCast();
  void FinishHidingDayPanel();
  void WaitToScene();
  void SetBloodInCamera(bool s);

  /// Black panel between days; its image blocks touches while shown.
  engine::Ref<engine::GameObject> newDayPanel;
  /// Day text on the new-day panel.
  engine::Ref<engine::Text> txt;
  /// Black cover that ends the intro.
  engine::Ref<engine::GameObject> blackimage;
  /// Black cover at the start of game over.
  engine::Ref<engine::GameObject> blackScreen;
  engine::Ref<engine::GameObject> gameOverPanel;
  engine::Ref<engine::GameObject> gamecompletePanel;
  /// Finishing text of the game-complete panel.
  engine::Ref<engine::GameObject> exitTxt;
  /// Offer: an ad for a revive.
  engine::Ref<engine::GameObject> RevivePanel;
  /// Offer: an ad for one more day.
  engine::Ref<engine::GameObject> Watchadpanel;
  /// The extra day has been granted in this run.
  bool Watchad = false;
  /// Look-sensitivity slider.
  engine::Ref<engine::Slider> slider;
  /// Blood overlay over the camera, with a canvas group.
  engine::Ref<engine::GameObject> bloodDecals;
  /// Skip button of the intro.
  engine::Ref<engine::GameObject> SkipIntro;

  // ---- HUD ------------------------------------------------------------------
  // (KRV_GameUIControllerHud.cpp) The buttons, the slider, the hint and the keys.

  /// The HUD's keys (K and the player's bindings: E, Q, C, H, F, T, F1 by default), once per frame.
  void Update() override { UpdateHudKeys(); }
  void UpdateHudKeys();

  void OnClickAction();
  /// The release button: drops or throws, and the Grell hears it.
  void OnClickRelease();
  void OnClickStandUp();
  void OnClickFastHidding();
  void OnClickUseDoll();
  void ShootGun();
  void OnClickMenu();
  void OnSensivityChanged();
  void Watchadtohint();
  void hintoff();
  void ShowFastHiddingUI();
  void HideFastHiddingUI();
  void OnReleaseObject();
  void UpdateStandupSprite();
  void HintOn();

  /// Acts on the object in front.
  engine::Ref<engine::GameObject> actionButton;
  /// The centre dot of the view.
  engine::Ref<engine::GameObject> centerPoint;
  /// Shown while an object is offered.
  engine::Ref<engine::GameObject> interactionEnabledSprite;
  engine::Ref<engine::GameObject> releaseButton;
  /// The crouch toggle, with an image.
  engine::Ref<engine::GameObject> standupButton;
  /// The crouch button's picture while standing and while crouching (sprite names).
  std::string standupSprite;
  std::string crawlSprite;
  /// Hides in, or comes out of, a quick hiding spot.
  engine::Ref<engine::GameObject> fastHiddingUI;
  /// Uses the doll bomb; its first child marks it usable.
  engine::Ref<engine::GameObject> startDollButton;
  /// Fires the gun; its first child marks its state.
  engine::Ref<engine::GameObject> ShootBtn;
  engine::Ref<engine::GameObject> pauseButton;
  /// The movement stick's area.
  engine::Ref<engine::GameObject> joystickUI;
  /// The hint panel, with an image.
  engine::Ref<engine::GameObject> HintObject;
  /// The "?" button that opens it; the hint key presses it, so both go the same way.
  engine::Ref<engine::GameObject> hintButton;
  /// The scripted secondary character that the hint and the K key stop and release.
  engine::Ref<engine::GameObject> ysolde;
  /// The next K press gives `ysolde` the movement state !grellbool.
  bool grellbool = true;
  /// The movement stick; reset whenever a day panel is shown.
  engine::Ref<KRV_Joystick> j;

  // The doll bomb's count-down (doll mode; nothing in the game starts it).
  /// Counts `dollCountDown` seconds down on `countdownTxt`, then the doll explodes.
  void DollCountDown();
  void StopCountDown();
  engine::Ref<engine::Text> countdownTxt;
  /// [Units: s]
  int dollCountDown = 60;
  int currentCountDown = 10;

 private:
  // HUD helpers.
  bool playerBlocked() const;
  /// Enter or Escape on a shown end panel presses its button; true when one was pressed.
  bool pressEndPanelButton();
  /// Drop or throw what is carried; `reportNoise` for the button, not for the key.
  void releaseCarried(bool reportNoise);
  void setYsoldeMoving(bool moving);
  engine::Routine dollCountDownRoutine();

 private:
  bool inIntro() const;
  int currentDay() const;
  /// Shows a full-screen panel with its image blocking touches and fades it to opaque.
  void showBlockingPanel(engine::GameObject& panel, float fadeSeconds);
  /// The stored "gameover" counter grows and the run is reported lost.
  void loseRun();
  /// Loses the run and fades the black screen in, then goes on to the game-over panel.
  void fadeToGameOver();

  // Calls into the player and the stalker. Those components are reached
  // through their instances; where one is absent the call is skipped.
  void startPlayer();
  void markRevive();
  void resetGrell();
  void resetStick();
  void passSensitivityToLook(float sensitivity);
  void stageGameOver();
};

}  // namespace game
