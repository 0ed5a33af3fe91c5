/*
 * Lets the player rebind actions and set the controller's look speed. Listen stores the waiting
 * cell in listening_ and holds the menu navigation; Update then polls the input until a press, a
 * click or the time limit, and hands a press to KRV_ControlBindings, which decides whether it is
 * taken. Refresh redraws labels, slider and status from that service and the page's own state. The
 * status is kept as a term and an argument, so it can be redrawn in another language.
 */
#include "game/frontend/KRV_ControlsPage.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigation.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_ControlBindings.h"
#include "game/core/ReplaceAll.h"
#include "game/frontend/KRV_BindingButton.h"

namespace game {

namespace {

using Result = KRV_ControlBindings::Result;

// Gives the term and not its translation, so that Refresh can translate it again when the language
// changes.
std::string actionTerm(KRV_ControlAction action) { return std::string("ui_control_") + KRV_ControlBindings::ActionName(action); }

}  // namespace

// The limits are set before the listener is added, so nothing they do to the value reaches
// OnLookSpeedChanged.
void KRV_ControlsPage::Awake() {
  if (lookSpeed) {
    lookSpeed->setMinValue(KRV_ControlBindings::kMinLookSpeed);
    lookSpeed->setMaxValue(KRV_ControlBindings::kMaxLookSpeed);
    lookSpeed->onValueChanged.AddListener([this](float v) { OnLookSpeedChanged(v); }, "controller look speed");
  }
}

// The old status is cleared before the first Refresh, or the page would reopen with the message of
// the last visit.
void KRV_ControlsPage::OnEnable() {
  engine::Localization& texts = world().service<engine::Application>().localization();
  localeSubscription_ = texts.subscribe([this] { Refresh(); });
  statusTerm_.clear();
  Refresh();
}

void KRV_ControlsPage::OnDisable() {
  if (localeSubscription_ != 0) world().service<engine::Application>().localization().unsubscribe(localeSubscription_);
  localeSubscription_ = 0;
  listening_.reset();
}

// The order of the tests decides the label: an unknown action shows "?", the waiting cell an
// ellipsis, a fixed controller action the word for the stick, and the rest their bound key or
// button.
void KRV_ControlsPage::Refresh() {
  auto& controls = world().service<KRV_ControlBindings>();
  const engine::Localization& texts = world().service<engine::Application>().localization();
  for (const auto& ref : buttons) {
    KRV_BindingButton* b = ref.get();
    if (!b || !b->label) continue;
    const auto action = KRV_ControlBindings::ActionByName(b->action);
    if (!action) {
      b->label->text = "?";
      continue;
    }
    const KRV_ControlBindings::Binding& binding = controls.binding(*action);
    if (listening_.get() == b) {
      b->label->text = "\u2026";
    } else if (b->controller) {
      b->label->text = KRV_ControlBindings::PadFixed(*action) ? texts.translate("ui_controls_stick")
                                                              : KRV_ControlBindings::PadLabel(binding.pad);
    } else {
      b->label->text = KRV_ControlBindings::KeyLabel(binding.key);
    }
  }
  if (lookSpeed) {
    // While this is set OnLookSpeedChanged returns at once, so a value written here is neither
    // stored as the player's choice nor able to start another Refresh.
    refreshing_ = true;
    lookSpeed->SetValueWithoutNotify(controls.padLookSpeed());
    refreshing_ = false;
  }
  if (lookSpeedValue) lookSpeedValue->text = std::to_string(std::lround(controls.padLookSpeed())) + "\u00b0/s";
  if (status) {
    std::string line = statusTerm_.empty() ? std::string() : texts.translate(statusTerm_);
    // The argument may itself be a term (an action's name), shown in the language of the moment.
    replaceAll(line, "{0}", texts.hasTerm(statusArgument_) ? texts.translate(statusArgument_) : statusArgument_);
    status->text = line;
  }
}

void KRV_ControlsPage::say(const std::string& term, const std::string& argument) {
  statusTerm_ = term;
  statusArgument_ = argument;
  Refresh();
}

// A click on the waiting cell cancels, one on a fixed action only explains itself, and one on
// another cell moves the wait there with a fresh time limit.
void KRV_ControlsPage::Listen(KRV_BindingButton& button) {
  KRV_AudioManager::Play("button");
  if (listening_.get() == &button) {
    stopListening("ui_controls_cancelled");
    return;
  }
  const auto action = KRV_ControlBindings::ActionByName(button.action);
  if (!action) return;
  if (button.controller ? KRV_ControlBindings::PadFixed(*action) : KRV_ControlBindings::KeyFixed(*action)) {
    // Also ends a wait on some other cell; the navigation hold of that wait is released by the
    // next Update.
    listening_.reset();
    say(button.controller ? "ui_controls_fixed_stick" : "ui_controls_fixed_pause", "");
    return;
  }
  // Must be set before say(), whose Refresh draws the ellipsis from it.
  listening_.reset(&button);
  listenedFor_ = 0;
  // The menu keys would move the focus away from the cell that waits for them.
  world().service<engine::UiNavigation>().Hold(*this);
  say(button.controller ? "ui_controls_press_button" : "ui_controls_press_key", actionTerm(*action));
}

// The cell is forgotten before say() refreshes the page; otherwise its label would stay an
// ellipsis.
void KRV_ControlsPage::stopListening(const std::string& statusTerm, const std::string& argument) {
  listening_.reset();
  world().service<engine::UiNavigation>().Release(*this);
  say(statusTerm, argument);
}

void KRV_ControlsPage::Update() {
  KRV_BindingButton* button = listening_.get();
  if (!button) {
    // Released whenever nothing waits, which covers the ways out that only reset listening_, such
    // as ResetToDefaults.
    world().service<engine::UiNavigation>().Release(*this);
    return;
  }
  const auto action = KRV_ControlBindings::ActionByName(button->action);
  if (!action) {
    listening_.reset();
    return;
  }
  const auto& input = world().service<engine::Input>();
  auto& controls = world().service<KRV_ControlBindings>();
  // A cell hears only its own device, and of several presses in one frame just the first counts. A
  // press on the other device does not stop the clock.
  const std::vector<std::string> pressed = button->controller ? input.gamepadButtonsDownThisFrame() : input.keysDownThisFrame();
  if (!pressed.empty()) {
    const std::string& name = pressed.front();
    const KRV_ControlBindings::Outcome outcome =
        button->controller ? controls.BindPad(*action, name) : controls.BindKey(*action, name);
    const std::string shown = button->controller ? KRV_ControlBindings::PadLabel(name) : KRV_ControlBindings::KeyLabel(name);
    // Each result ends the wait, a refusal too, so another try takes another click. A conflict
    // names the action that holds the key and not the key.
    switch (outcome.result) {
      case Result::Bound:
      case Result::Unchanged: stopListening("ui_controls_saved", shown); break;
      case Result::Conflict: stopListening("ui_controls_conflict", outcome.holder ? actionTerm(*outcome.holder) : ""); break;
      case Result::Reserved: stopListening("ui_controls_reserved", shown); break;
      case Result::Fixed: stopListening("ui_controls_fixed_pause", ""); break;
      case Result::Unknown: stopListening("ui_controls_unknown", shown); break;
    }
    return;
  }
  // Unscaled, so the limit still runs out when game time stands still. A press in the same frame
  // as a click has already returned above, so the press wins.
  listenedFor_ += world().time().unscaledDeltaTime();
  const bool clicked = input.GetMouseButtonDown(0) || input.GetMouseButtonDown(1) || input.GetMouseButtonDown(2);
  if (clicked || listenedFor_ > listenSeconds) stopListening("ui_controls_cancelled");
}

void KRV_ControlsPage::ResetToDefaults() {
  KRV_AudioManager::Play("button");
  listening_.reset();
  world().service<KRV_ControlBindings>().ResetToDefaults();
  say("ui_controls_reset_done", "");
}

void KRV_ControlsPage::OnLookSpeedChanged(float degreesPerSecond) {
  if (refreshing_) return;
  world().service<KRV_ControlBindings>().SetPadLookSpeed(degreesPerSecond);
  Refresh();
}

}  // namespace game
