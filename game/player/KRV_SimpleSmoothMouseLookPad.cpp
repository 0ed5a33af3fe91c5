// The look controller's controller half: the right stick turns the view at
// the player's own speed, past its own dead zone, in touch and desktop play.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"

namespace game {

void KRV_SimpleSmoothMouseLook::controllerLook() {
  if (!canLook) return;
  const auto& input = world().service<engine::Input>();
  if (input.gamepadCount() == 0) return;
  auto& controls = world().service<KRV_ControlBindings>();
  const engine::Vec2 stick = input.GetGamepadStick("right", controls.padLookDeadZone);
  const float length = glm::length(stick);
  if (length <= 0) return;
  // Squared response: small pushes aim finely, a full push still turns at full speed.
  const engine::Vec2 turn = stick * length * controls.padLookSpeed() * world().time().deltaTime();
  turnBy(turn);
}

}  // namespace game
