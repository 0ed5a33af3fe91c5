/*
 * Each click loads the named scene and logs a warning if that fails; a pressed Escape, polled
 * every frame, quits with code 0.
 */
#include "game/frontend/KRV_MenuButton.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace game {

void KRV_MenuButton::ButtonClick() {
  if (!world().LoadScene(SceneName)) world().log().warning("KRV_MenuButton: no scene named '" + SceneName + "'");
}

void KRV_MenuButton::Update() {
  if (world().service<engine::Input>().GetKey("Escape")) world().service<engine::Application>().quit(0);
}

}  // namespace game
