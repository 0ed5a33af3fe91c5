#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class KRV_BindingButton;

// The controls page of the settings window: a key and a controller button
// for each action. Clicking one waits for the next key (or controller
// button) and binds it, unless another action or the game holds it; the
// line under the table says what happened. A mouse click elsewhere, or
// kListenSeconds without a press, gives up waiting. Escape cannot cancel:
// in the menus it quits the game. Also the controller's look speed and a
// reset to the defaults.
class KRV_ControlsPage : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_ControlsPage"; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// A binding button's click: wait for its key or button (a second click stops waiting).
  void Listen(KRV_BindingButton& button);
  void ResetToDefaults();
  void OnLookSpeedChanged(float degreesPerSecond);
  /// Every button's label and the slider from the bindings.
  void Refresh();
  bool listening() const { return static_cast<bool>(listening_); }

  std::vector<engine::Ref<KRV_BindingButton>> buttons;
  /// The line under the table.
  engine::Ref<engine::Text> status;
  engine::Ref<engine::Slider> lookSpeed;
  engine::Ref<engine::Text> lookSpeedValue;
  /// Waiting gives up after this. [Units: s, unscaled] [Limits: > 0]
  float listenSeconds = 6.0f;

 private:
  void stopListening(const std::string& statusTerm, const std::string& argument = {});
  void say(const std::string& term, const std::string& argument);

  engine::Ref<KRV_BindingButton> listening_;
  float listenedFor_ = 0;
  int localeSubscription_ = 0;
  std::string statusTerm_, statusArgument_;
  bool refreshing_ = false;
};

}  // namespace game
