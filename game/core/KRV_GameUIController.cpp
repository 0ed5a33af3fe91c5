/*
 * Runs the day cycle as a chain of timed calls and fades: a black panel comes up, ShowDayText
 * gives control back to the player, and the panel leaves again. ShowNewDayPanel is the branching
 * point, leading to the next day, the extra-day offer, the lost run or, from the intro, the school
 * scene. The day number lives in KRV_ProgressManager, while Watchad remembers that the extra day
 * was granted. Panels and texts may be absent, so the day and game-over chains go on by Invoke
 * where no fade can carry them.
 */
#include "game/core/KRV_GameUIController.h"

#include <limits>

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Localization.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/services/KRV_AdManager.h"
#include "game/services/KRV_AnalyticsService.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ProgressManager.h"
#include "game/player/KRV_Joystick.h"
#include "game/player/KRV_PlayersManager.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/links/StalkerLink.h"

namespace game {

KRV_GameUIController* KRV_GameUIController::instance = nullptr;

namespace {

// Compared with the active scene's name; in a scene called anything else the day cycle runs.
const char* const kIntroScene = "KRV_Intro";
const char* const kSchoolScene = "KRV_School Scene";

// Timings of the day cycle. [Units: s]
constexpr float kFirstDayDelay = 1.0f;
constexpr float kDayTextFadeIn = 5.0f;
constexpr float kDayPanelFadeOutDelay = 3.0f;
constexpr float kDayPanelFadeOut = 0.5f;
constexpr float kDayPanelPassTouches = 2.5f;
constexpr float kDayTextFadeOutDelay = 4.5f;
constexpr float kDayTextFadeOut = 1.0f;
constexpr float kNextDayDelay = 3.0f;
constexpr float kPanelFadeIn = 0.5f;
constexpr float kReviveFadeIn = 1.0f;
constexpr float kIntroCoverFadeIn = 1.0f;
constexpr float kIntroToSchool = 2.0f;
constexpr float kBlackScreenFadeIn = 0.5f;
constexpr float kBlackScreenHold = 4.0f;
constexpr float kBlackScreenFadeOut = 0.5f;
constexpr float kGameOverStagingToPanel = 6.0f;
constexpr float kEndPanelFadeIn = 1.0f;
constexpr float kBloodFadeIn = 0.3f;

// Null when the object has no image, so callers test the result before fading it.
engine::Image* imageOf(engine::GameObject& object) { return object.GetComponent<engine::Image>(); }

}  // namespace

void KRV_GameUIController::Awake() { instance = this; }

void KRV_GameUIController::OnDestroy() {
  // A controller that has taken over the pointer in the meantime keeps it.
  if (instance == this) instance = nullptr;
}

bool KRV_GameUIController::inIntro() const { return world().activeScene().name == kIntroScene; }

int KRV_GameUIController::currentDay() const {
  // Without a progress manager the run counts as being on day 1.
  return KRV_ProgressManager::instance ? KRV_ProgressManager::instance->day : 1;
}

void KRV_GameUIController::Start() {
  // The intro has no day panel: the player gets control at once and no stored sensitivity is
  // applied.
  if (inIntro()) {
    startPlayer();
    return;
  }
  if (newDayPanel) {
    newDayPanel->SetActive(true);
    if (engine::Image* image = imageOf(*newDayPanel)) image->raycastTarget = true;
  }
  if (txt) txt->text.clear();
  // The day number is not raised here, so a run resumes on the day the progress manager holds.
  // Control comes with ShowDayText, one second later.
  Invoke("ShowDayText", kFirstDayDelay, [this] { ShowDayText(); });

  // The lower bound is the smallest positive normal float, not the most negative one, so the
  // accepted range leaves out zero and negative values.
  const float sensitivity =
      world().service<engine::Application>().store().getFloatInRange(
          "sensivityFactor", std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), kDefaultSensitivity);
  if (slider) slider->setValue(sensitivity);
  // Passed on directly as well, since the slider may be absent.
  passSensitivityToLook(sensitivity);
}

void KRV_GameUIController::showBlockingPanel(engine::GameObject& panel, float fadeSeconds) {
  panel.SetActive(true);
  if (engine::Image* image = imageOf(panel)) {
    // Set before the fade begins, so touches are blocked while the panel is still partly
    // transparent. A panel without an image is just switched on.
    image->raycastTarget = true;
    engine::Tweens::Fade(*image, 1.0f, fadeSeconds);
  }
}

// Times from this call: touches pass from 2.5 s, the panel fades from 3.0 to 3.5 s, the text fades
// out from 4.5 to 5.5 s, and then the panel object is switched off.
void KRV_GameUIController::ShowDayText() {
  if (inIntro()) return;
  KRV_AnalyticsService::Send(world(), "on_died");
  startPlayer();

  const int day = currentDay();
  auto& localization = world().service<engine::Application>().localization();
  // The last day has a phrase of its own without a number; earlier days read as the translated
  // word and the number, such as "Day 2" in English.
  const std::string text = day < KRV_ProgressManager::kLastDay ? localization.translate("day") + " " + std::to_string(day)
                                                               : localization.translate("last_day");
  if (txt) {
    txt->text = text;
    engine::Tweens::Fade(*txt, 1.0f, kDayTextFadeIn);
  }
  KRV_AudioManager::Play("day");
  if (newDayPanel) {
    if (engine::Image* image = imageOf(*newDayPanel)) {
      engine::Tweens::Fade(*image, 0.0f, kDayPanelFadeOut).SetDelay(kDayPanelFadeOutDelay);
    }
  }
  Invoke("DisableRayCast", kDayPanelPassTouches, [this] { DisableRayCast(); });
  if (txt) {
    // The panel may go only after its text has faded, so the text's fade, the last of the
    // sequence, switches it off.
    engine::Tweens::Fade(*txt, 0.0f, kDayTextFadeOut).SetDelay(kDayTextFadeOutDelay).OnComplete([this] {
      FinishHidingDayPanel();
    });
  } else {
    // Without a text the same moment is reached by adding delay and fade: 4.5 + 1.0 = 5.5 s.
    Invoke("FinishHidingDayPanel", kDayTextFadeOutDelay + kDayTextFadeOut, [this] { FinishHidingDayPanel(); });
  }
  resetGrell();
  engine::EventStream::Emit(world(), "day", {{"day", day}, {"text", text}});
}

// Called at the end of a day. The intro leaves for the school, a day before the last leads to the
// next one, and the last day leads to the extra-day offer or, once that was granted, to game over.
void KRV_GameUIController::ShowNewDayPanel() {
  if (inIntro()) {
    if (blackimage) {
      blackimage->SetActive(true);
      resetStick();
      if (engine::Image* image = imageOf(*blackimage)) engine::Tweens::Fade(*image, 1.0f, kIntroCoverFadeIn);
    } else {
      resetStick();
    }
    // The cover is opaque after 1 s, so the scene change at 2 s happens behind black.
    Invoke("WaitToScene", kIntroToSchool, [this] { WaitToScene(); });
    return;
  }
  if (txt) txt->text.clear();
  resetStick();

  KRV_ProgressManager* progress = KRV_ProgressManager::instance;
  // Tested before the day is raised, so the counter is not moved past kLastDay here.
  if (currentDay() >= KRV_ProgressManager::kLastDay) {
    if (Watchad) {
      fadeToGameOver();
    } else if (Watchadpanel) {
      showBlockingPanel(*Watchadpanel, kPanelFadeIn);
    }
    return;
  }
  // Day 2 becomes 3 here, ahead of the ShowDayText call that prints it three seconds later.
  if (progress) progress->day += 1;
  if (newDayPanel) showBlockingPanel(*newDayPanel, kPanelFadeIn);
  Invoke("ShowDayText", kNextDayDelay, [this] { ShowDayText(); });
}

void KRV_GameUIController::ShowRevivePanel() {
  if (RevivePanel) showBlockingPanel(*RevivePanel, kReviveFadeIn);
}

void KRV_GameUIController::ReviveWatchAd() {
  // Only asks for the ad; the player is not revived until ReviveFunction runs.
  if (Mavo::KRV_AdManager::instance) Mavo::KRV_AdManager::instance->ShowRewardAd("Revive");
}

void KRV_GameUIController::ReviveFunction() {
  // Set before ResetGrell is called, so the flag already marks a revive when the reset runs.
  markRevive();
  startPlayer();
  resetGrell();
  if (RevivePanel) RevivePanel->SetActive(false);
}

void KRV_GameUIController::Revivelost() {
  // Declining ends the day like any other, so on the last day it can lead to the extra-day offer
  // or game over.
  ShowNewDayPanel();
  if (RevivePanel) RevivePanel->SetActive(false);
}

void KRV_GameUIController::WatchAdToGetOneMoreDay() {
  if (Mavo::KRV_AdManager::instance) Mavo::KRV_AdManager::instance->ShowRewardAd("ExtraDay");
}

void KRV_GameUIController::AdToGetNewDayFunction() {
  if (Watchadpanel) Watchadpanel->SetActive(false);
  if (newDayPanel) showBlockingPanel(*newDayPanel, kPanelFadeIn);
  // The day is not raised, so ShowDayText announces the last day again.
  Invoke("ShowDayText", kNextDayDelay, [this] { ShowDayText(); });
  // Makes the next end of the last day go to fadeToGameOver instead of a second offer.
  Watchad = true;
}

void KRV_GameUIController::loseRun() {
  engine::KeyValueStore& store = world().service<engine::Application>().store();
  // Saturates: a counter at its largest value stays there rather than wrapping.
  const int lost = store.getIntInRange("gameover", 0, std::numeric_limits<int>::max(), 0);
  store.setInt("gameover", lost == std::numeric_limits<int>::max() ? lost : lost + 1);
  engine::EventStream::Emit(world(), "run", {{"outcome", "lost"}, {"day", currentDay()}});
}

void KRV_GameUIController::GameOver() {
  if (Watchadpanel) Watchadpanel->SetActive(false);
  fadeToGameOver();
}

void KRV_GameUIController::fadeToGameOver() {
  // Counted here, at the single entry to the game-over chain, so both ways into it add one loss.
  loseRun();
  if (blackScreen) {
    blackScreen->SetActive(true);
    if (engine::Image* image = imageOf(*blackScreen)) {
      // The return keeps the Invoke below from starting the rest of the chain a second time.
      engine::Tweens::Fade(*image, 1.0f, kBlackScreenFadeIn).OnComplete([this] { ContinueToGameOver(); });
      return;
    }
  }
  Invoke("ContinueToGameOver", kBlackScreenFadeIn, [this] { ContinueToGameOver(); });
}

// Holds the black screen for 4 s. The staging starts as the fade-out begins, and half a second
// later the cover is switched off.
void KRV_GameUIController::ContinueToGameOver() {
  engine::Image* image = blackScreen ? imageOf(*blackScreen) : nullptr;
  if (image) {
    engine::Tweens::Fade(*image, 0.0f, kBlackScreenFadeOut).SetDelay(kBlackScreenHold).OnComplete([this] {
      HideBlackScreen();
    });
  } else {
    Invoke("HideBlackScreen", kBlackScreenHold + kBlackScreenFadeOut, [this] { HideBlackScreen(); });
  }
  Invoke("CanStartAnimation", kBlackScreenHold, [this] { CanStartAnimation(); });
}

void KRV_GameUIController::CanStartAnimation() { stageGameOver(); }

void KRV_GameUIController::HideBlackScreen() {
  if (blackScreen) blackScreen->SetActive(false);
}

// The cursor is freed before the panel test, so the pointer is usable even where no panel is set.
void KRV_GameUIController::ShowGameOver() {
  auto& input = world().service<engine::Input>();
  input.setCursorLockState(engine::CursorLockMode::None);
  input.setCursorVisible(true);
  if (!gameOverPanel) return;
  gameOverPanel->SetActive(true);
  if (engine::Image* image = imageOf(*gameOverPanel)) engine::Tweens::Fade(*image, 1.0f, kEndPanelFadeIn);
}

void KRV_GameUIController::ShowGameCompletePanel() {
  const int day = currentDay();
  KRV_AnalyticsService::Send(world(), "game_completed", {{"days", day}});
  engine::EventStream::Emit(world(), "run", {{"outcome", "won"}, {"day", day}});
  auto& input = world().service<engine::Input>();
  input.setCursorLockState(engine::CursorLockMode::None);
  input.setCursorVisible(true);
  if (!gamecompletePanel) return;
  gamecompletePanel->SetActive(true);
  if (engine::Image* image = imageOf(*gamecompletePanel)) {
    // The finishing text waits for the panel to become opaque; a panel without an image gets it at
    // once.
    engine::Tweens::Fade(*image, 1.0f, kEndPanelFadeIn).OnComplete([this] { ShowFinishText(); });
  } else {
    ShowFinishText();
  }
}

void KRV_GameUIController::ShowFinishText() {
  if (exitTxt) exitTxt->SetActive(true);
}

void KRV_GameUIController::DisableRayCast() {
  if (!newDayPanel) return;
  // The panel stays visible but lets touches through to the controls before it has faded.
  if (engine::Image* image = imageOf(*newDayPanel)) image->raycastTarget = false;
}

void KRV_GameUIController::FinishHidingDayPanel() {
  if (newDayPanel) newDayPanel->SetActive(false);
}

void KRV_GameUIController::WaitToScene() { world().LoadScene(std::string(kSchoolScene)); }

void KRV_GameUIController::SetBloodInCamera(bool s) {
  if (!bloodDecals) return;
  bloodDecals->SetActive(s);
  if (auto* group = bloodDecals->GetComponent<engine::CanvasGroup>()) {
    // Starts from transparent on each call, so the overlay fades in anew over 0.3 s.
    group->setAlpha(0);
    engine::Tweens::Fade(*group, 1.0f, kBloodFadeIn);
  }
}

// ---- Calls into the player and the stalker -----------------------------------
//
// The player is reached through its players manager and look controller, the
// Grell through its link; where one is absent the call is skipped, as it is
// in any scene without them.

void KRV_GameUIController::startPlayer() {
  if (KRV_PlayersManager::instance) KRV_PlayersManager::instance->StartChild();
}

void KRV_GameUIController::markRevive() { StalkerLink::Isrevive = true; }

void KRV_GameUIController::resetGrell() {
  if (StalkerLink::instance) StalkerLink::instance->ResetGrell();
}

void KRV_GameUIController::resetStick() {
  if (j) j->Reset();
}

void KRV_GameUIController::passSensitivityToLook(float sensitivity) {
  if (KRV_SimpleSmoothMouseLook::instance) KRV_SimpleSmoothMouseLook::instance->ChangeCameraSensivity(sensitivity);
}

// A look controller takes over the staging, and nothing more is scheduled here. Without one, the
// sound plays and the game-over panel follows after 6 s.
void KRV_GameUIController::stageGameOver() {
  if (KRV_SimpleSmoothMouseLook::instance) {
    KRV_SimpleSmoothMouseLook::instance->StartGameOverAnimation();
    return;
  }
  world().log().info("Game over: no look controller in this scene, its staging is skipped");
  KRV_AudioManager::Play("ritual_animation");
  Invoke("ShowGameOver", kGameOverStagingToPanel, [this] { ShowGameOver(); });
}

}  // namespace game
