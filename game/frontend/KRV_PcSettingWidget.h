#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/frontend/KRV_PcSettings.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// One row of the desktop settings pages: a slider or a pair of arrow buttons
// bound to one setting, and a text that shows its value in the current
// language. Changes are stored and applied at once.
class KRV_PcSettingWidget : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_PcSettingWidget"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The arrow buttons: the next or the previous choice (round the list), or a twentieth of a slider's range.
  void Next();
  void Previous();
  void OnSliderChanged(float value);
  /// The brightness row's button: the scene's brightness screen.
  void OpenBrightnessScreen();
  /// Shows the setting's current value again.
  void Refresh();

  PcSetting setting = PcSetting::MasterVolume;
  /// The same object's slider when not set; none for a list.
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> valueText;

 private:
  void step(int direction);
  int localeSubscription_ = 0;
  // Setting the slider's range moves its value and tells the listeners; that is not the player's choice.
  bool refreshing_ = false;
};

}  // namespace game
