/*
 * Ties a slider to the stored look sensitivity: Awake finds the slider and listens to it, Start
 * shows the stored value, and each change is written back under the same key.
 */
#include "game/frontend/KRV_SensitivitySetting.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Slider.h"

namespace game {

void KRV_SensitivitySetting::Awake() {
  if (!slider) slider = gameObject().GetComponent<engine::Slider>();
  if (slider) slider->onValueChanged.AddListener([this](float value) { OnSensitivityChanged(value); }, "sensitivity");
}

void KRV_SensitivitySetting::Start() {
  if (slider) {
    // The listener is already attached, so a notifying set would write the value straight back,
    // even a mere default.
    slider->SetValueWithoutNotify(
        world().service<engine::Application>().store().getFloat("sensivityFactor", kDefaultSensitivity));
  }
}

void KRV_SensitivitySetting::OnSensitivityChanged(float value) {
  world().service<engine::Application>().store().setFloat("sensivityFactor", value);
}

}  // namespace game
