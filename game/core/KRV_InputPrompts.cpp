/*
 * Compares two revision numbers after each frame's updates and redraws the prompts when either has
 * moved. Start must record the authored alphas before its first Refresh, because Refresh writes 0
 * over them whenever the last device is not touch. Refresh also stores the revisions it drew for,
 * which keeps LateUpdate idle until the device or the bindings change again.
 */
#include "game/core/KRV_InputPrompts.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_ControlBindings.h"

namespace game {

void KRV_InputPrompts::Start() {
  touchAlpha_.clear();
  // A null entry still pushes a value, so both lists keep the same indexes.
  for (const auto& g : touchOnly) touchAlpha_.push_back(g ? g->color.w : 1.0f);
  // A mismatch is only logged: Refresh stops at the shorter list, so six actions with five caps
  // draw five prompts.
  if (promptActions.size() != keycaps.size()) {
    world().log().warning(gameObject().path() + ": KRV_InputPrompts needs one key cap for each action.");
  }
  Refresh();
}

void KRV_InputPrompts::LateUpdate() {
  const auto& input = world().service<engine::Input>();
  if (input.deviceRevision() == shownDevice_ && world().service<KRV_ControlBindings>().revision() == shownBindings_) return;
  Refresh();
}

void KRV_InputPrompts::Refresh() {
  const auto& input = world().service<engine::Input>();
  auto& controls = world().service<KRV_ControlBindings>();
  shownDevice_ = input.deviceRevision();
  shownBindings_ = controls.revision();
  const engine::InputDevice device = input.lastDevice();
  const bool touch = device == engine::InputDevice::Touch;
  // Alpha only, never the active flags or raycasts: those belong to the game and to the first touch.
  for (std::size_t i = 0; i < touchOnly.size() && i < touchAlpha_.size(); ++i) {
    if (touchOnly[i]) touchOnly[i]->color.w = touch ? touchAlpha_[i] : 0.0f;
  }
  for (std::size_t i = 0; i < keycaps.size() && i < promptActions.size(); ++i) {
    engine::GameObject* cap = keycaps[i].get();
    if (!cap) continue;
    const auto action = KRV_ControlBindings::ActionByName(promptActions[i]);
    // An action name that ActionByName does not know keeps its cap hidden on every device.
    cap->SetActive(!touch && action.has_value());
    if (touch || !action) continue;
    const KRV_ControlBindings::Binding& b = controls.binding(*action);
    if (auto* text = cap->GetComponentInChildren<engine::Text>(true)) {
      text->text = device == engine::InputDevice::Gamepad ? KRV_ControlBindings::PadLabel(b.pad)
                                                          : KRV_ControlBindings::KeyLabel(b.key);
    }
  }
}

}  // namespace game
