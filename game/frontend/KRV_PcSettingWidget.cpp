/*
 * Ties one row of controls to one entry of KRV_PcSettings. Slider moves and arrow clicks both end
 * in setValue followed by Refresh, which reads the setting back and redraws slider and text. The
 * row keeps no value of its own, so what it shows comes from the settings object.
 */
#include "game/frontend/KRV_PcSettingWidget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/frontend/KRV_BrightnessCalibration.h"

namespace game {

void KRV_PcSettingWidget::Awake() {
  if (!slider) slider = gameObject().GetComponent<engine::Slider>();
  if (slider) slider->onValueChanged.AddListener([this](float v) { OnSliderChanged(v); }, "pc setting");
}

void KRV_PcSettingWidget::OnEnable() {
  engine::Localization& texts = world().service<engine::Application>().localization();
  // The value text can hold translated words, so a language change has to redraw it.
  localeSubscription_ = texts.subscribe([this] { Refresh(); });
  Refresh();
}

void KRV_PcSettingWidget::OnDisable() {
  if (localeSubscription_ != 0) world().service<engine::Application>().localization().unsubscribe(localeSubscription_);
  // Zero means not subscribed, so a repeated disable does not unsubscribe twice.
  localeSubscription_ = 0;
}

void KRV_PcSettingWidget::Refresh() {
  const KRV_PcSettings* settings = KRV_PcSettings::instance;
  if (!settings) return;
  if (slider) {
    refreshing_ = true;
    slider->setMinValue(settings->minValue(setting));
    slider->setMaxValue(settings->maxValue(setting));
    slider->SetValueWithoutNotify(settings->value(setting));
    refreshing_ = false;
  }
  if (valueText) valueText->text = settings->describe(setting);
}

void KRV_PcSettingWidget::OnSliderChanged(float value) {
  if (refreshing_) return;
  if (KRV_PcSettings* settings = KRV_PcSettings::instance) settings->setValue(setting, value);
  // Read back because setValue clamps, and rounds list settings; the slider must show what was
  // kept.
  Refresh();
}

void KRV_PcSettingWidget::OpenBrightnessScreen() {
  KRV_AudioManager::Play("button");
  if (KRV_BrightnessCalibration::instance) KRV_BrightnessCalibration::instance->Open();
}

void KRV_PcSettingWidget::Next() { step(1); }
void KRV_PcSettingWidget::Previous() { step(-1); }

void KRV_PcSettingWidget::step(int direction) {
  KRV_AudioManager::Play("button");
  KRV_PcSettings* settings = KRV_PcSettings::instance;
  if (!settings) return;
  const float lo = settings->minValue(setting);
  const float hi = settings->maxValue(setting);
  float v = settings->value(setting);
  if (settings->isChoice(setting)) {
    const int count = static_cast<int>(hi - lo) + 1;
    const int i = static_cast<int>(std::lround(v - lo));
    // Wraps at both ends; adding count keeps the remainder from being negative. With three
    // choices, Previous from 0 gives (-1 + 3) % 3 = 2 and Next from 2 gives 3 % 3 = 0.
    v = lo + static_cast<float>(((i + direction) % count + count) % count);
  } else {
    // A range of 50 to 100 moves by 2.5 a click; setValue stops it at the ends.
    v += static_cast<float>(direction) * (hi - lo) / 20.0f;
  }
  settings->setValue(setting, v);
  Refresh();
}

}  // namespace game
