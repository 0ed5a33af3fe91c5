/*
 * Describes part of KRV_GameUIController to the component registry in one chain on a builder that
 * the caller has already opened. Data members are bound by member pointer, one value through a
 * getter, and methods as named operations. No controller is created or touched here; the chain
 * only ties names to members.
 */
#include "game/core/RegisterGameUIHud.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/KRV_Joystick.h"

namespace game {

// The builder comes in by reference and nothing is returned, so the caller can go on adding to the
// same type afterwards.
void registerGameUIHud(engine::ComponentTypeBuilder<KRV_GameUIController>& type) {
  using C = KRV_GameUIController;
  // The strings are separate from the C++ names: renaming a member leaves its registered name as
  // it was until the literal is changed too. currentCountDown goes through a lambda that returns
  // its value, so this entry gives no way to write it.
  type.field("actionButton", &C::actionButton)
      .field("centerPoint", &C::centerPoint)
      .field("interactionEnabledSprite", &C::interactionEnabledSprite)
      .field("releaseButton", &C::releaseButton)
      .field("standupButton", &C::standupButton)
      .field("standupSprite", &C::standupSprite)
      .field("crawlSprite", &C::crawlSprite)
      .field("fastHiddingUI", &C::fastHiddingUI)
      .field("startDollButton", &C::startDollButton)
      .field("ShootBtn", &C::ShootBtn)
      .field("pauseButton", &C::pauseButton)
      .field("joystickUI", &C::joystickUI)
      .field("HintObject", &C::HintObject)
      .field("hintButton", &C::hintButton)
      .field("ysolde", &C::ysolde)
      .field("grellbool", &C::grellbool)
      .field("j", &C::j)
      .field("countdownTxt", &C::countdownTxt)
      .field("dollCountDown", &C::dollCountDown)
      .readOnly("currentCountDown", [](const C& c) { return c.currentCountDown; })
      .op("OnClickAction", &C::OnClickAction)
      .op("OnClickRelease", &C::OnClickRelease)
      .op("OnClickStandUp", &C::OnClickStandUp)
      .op("OnClickFastHidding", &C::OnClickFastHidding)
      .op("OnClickUseDoll", &C::OnClickUseDoll)
      .op("ShootGun", &C::ShootGun)
      .op("OnClickMenu", &C::OnClickMenu)
      .op("OnSensivityChanged", &C::OnSensivityChanged)
      .op("Watchadtohint", &C::Watchadtohint)
      .op("hintoff", &C::hintoff)
      .op("ShowFastHiddingUI", &C::ShowFastHiddingUI)
      .op("HideFastHiddingUI", &C::HideFastHiddingUI)
      .op("OnReleaseObject", &C::OnReleaseObject)
      .op("UpdateStandupSprite", &C::UpdateStandupSprite)
      .op("HintOn", &C::HintOn)
      .op("DollCountDown", &C::DollCountDown)
      .op("StopCountDown", &C::StopCountDown);
}

}  // namespace game
