/*
 * Runs the brightness screen around one live value in the render settings. Open loads that value
 * into the slider and the symbol, OnSliderChanged writes each move back to it and repaints, and
 * Done hands the final value to the PC settings and hides the panel. Slider, panel and settings
 * may each be missing.
 */
#include "game/frontend/KRV_BrightnessCalibration.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/core/KRV_AudioManager.h"
#include "game/frontend/KRV_PcSettings.h"

namespace game {

KRV_BrightnessCalibration* KRV_BrightnessCalibration::instance = nullptr;

void KRV_BrightnessCalibration::OnDestroy() {
  // Cleared only if it still points here, so destroying an older screen does not drop a newer one.
  if (instance == this) instance = nullptr;
}

void KRV_BrightnessCalibration::Awake() {
  instance = this;
  if (slider) slider->onValueChanged.AddListener([this](float v) { OnSliderChanged(v); }, "calibration");
}

void KRV_BrightnessCalibration::Start() {
  const KRV_PcSettings* settings = KRV_PcSettings::instance;
  // Without the settings object there is no telling whether a brightness was chosen, so the screen
  // stays shut.
  if (openOnFirstStart && settings && !settings->brightnessCalibrated()) Open();
}

void KRV_BrightnessCalibration::Open() {
  const float b = world().service<engine::RenderSettings>().brightness;
  if (slider) {
    // The range change moves the value and tells the listeners; the brightness stays as it is.
    opening_ = true;
    slider->setMinValue(engine::RenderSettings::kMinBrightness);
    slider->setMaxValue(engine::RenderSettings::kMaxBrightness);
    // Set after both limits, because changing them may have moved the slider off the current
    // brightness.
    slider->SetValueWithoutNotify(b);
    opening_ = false;
  }
  // Painted directly, since the listener was silenced while the slider was set up.
  paint(b);
  if (panel) panel->SetActive(true);
}

void KRV_BrightnessCalibration::OnSliderChanged(float value) {
  if (opening_) return;
  // Only a preview; the settings do not hear of it until Done.
  world().service<engine::RenderSettings>().brightness = value;
  paint(value);
}

void KRV_BrightnessCalibration::Done() {
  KRV_AudioManager::Play("button");
  // Without a slider the brightness in use is kept as the choice.
  const float b = slider ? slider->value() : world().service<engine::RenderSettings>().brightness;
  if (KRV_PcSettings* settings = KRV_PcSettings::instance) settings->setValue(PcSetting::Brightness, b);
  if (panel) panel->SetActive(false);
}

void KRV_BrightnessCalibration::paint(float brightness) {
  const float g = engine::RenderSettings::Calibrated(symbolLevel, brightness);
  for (const auto& part : symbol) {
    if (part) part->color = {g, g, g, 1};
  }
}

}  // namespace game
