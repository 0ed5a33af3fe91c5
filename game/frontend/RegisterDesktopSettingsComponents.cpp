/*
 * Describes the desktop settings components to the registry: the names of the PcSetting values
 * first, then five component types with their fields and operations. Fields and most operations
 * are bound by member pointer, while lambdas adapt a call or compute a read-only value. The
 * function holds no state of its own; everything it sets up goes into the registry it is given.
 */
#include "game/frontend/RegisterDesktopSettingsComponents.h"

#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/KRV_BrightnessCalibration.h"
#include "game/frontend/KRV_Captions.h"
#include "game/frontend/KRV_PcSettingWidget.h"
#include "game/frontend/KRV_PcSettings.h"
#include "game/frontend/KRV_SettingsPages.h"

namespace game {

void registerDesktopSettingsComponents(engine::ComponentRegistry& registry) {
  // The table is added only if the registry has none for this enum yet, so an earlier registration
  // of PcSetting is left as it is. The component registrations below have no such check.
  if (!registry.enumTableFor(std::type_index(typeid(PcSetting)))) {
    // Each row pairs a name with its enumerator. A new enumerator has no name in this table until
    // it gets a row here, and renaming a string changes the name by which the value is looked up.
    registry.addEnum<PcSetting>("PcSetting", {{"MouseSensitivity", PcSetting::MouseSensitivity},
                                              {"InvertY", PcSetting::InvertY},
                                              {"FieldOfView", PcSetting::FieldOfView},
                                              {"Brightness", PcSetting::Brightness},
                                              {"MasterVolume", PcSetting::MasterVolume},
                                              {"MusicVolume", PcSetting::MusicVolume},
                                              {"EffectsVolume", PcSetting::EffectsVolume},
                                              {"WindowMode", PcSetting::WindowMode},
                                              {"Resolution", PcSetting::Resolution},
                                              {"Vsync", PcSetting::Vsync},
                                              {"FrameCap", PcSetting::FrameCap},
                                              {"Captions", PcSetting::Captions},
                                              {"Hrtf", PcSetting::Hrtf}});
  }

  using S = KRV_PcSettings;
  // SetValue is a lambda that forwards to setValue, so the operation's arguments are the enum and
  // a float, in that order.
  registry.add<S>("KRV_PcSettings")
      .op("LoadPcSettings", &S::LoadPcSettings)
      .op("ApplyToScene", &S::ApplyToScene)
      .op("SetValue", [](S& s, PcSetting setting, float v) { s.setValue(setting, v); });

  using W = KRV_PcSettingWidget;
  registry.add<W>("KRV_PcSettingWidget")
      .field("setting", &W::setting)
      .field("slider", &W::slider)
      .field("valueText", &W::valueText)
      .op("Next", &W::Next)
      .op("Previous", &W::Previous)
      .op("Refresh", &W::Refresh)
      .op("OpenBrightnessScreen", &W::OpenBrightnessScreen)
      .op("OnSliderChanged", &W::OnSliderChanged);

  using P = KRV_SettingsPages;
  // The current field is bound to the member itself, so writing it by name does not run ShowPage
  // or OnTab.
  registry.add<P>("KRV_SettingsPages")
      .field("pages", &P::pages)
      .field("tabs", &P::tabs)
      .field("selectedColor", &P::selectedColor)
      .field("idleColor", &P::idleColor)
      .field("current", &P::current)
      .op("ShowPage", &P::ShowPage)
      .op("OnTab", &P::OnTab);

  using B = KRV_BrightnessCalibration;
  registry.add<B>("KRV_BrightnessCalibration")
      .field("panel", &B::panel)
      .field("symbol", &B::symbol)
      .field("slider", &B::slider)
      .field("openOnFirstStart", &B::openOnFirstStart)
      .field("symbolLevel", &B::symbolLevel)
      .op("Open", &B::Open)
      .op("Done", &B::Done)
      .op("OnSliderChanged", &B::OnSliderChanged);

  using C = KRV_Captions;
  // The listening value is asked from the component through listening() and has no setter here.
  registry.add<C>("KRV_Captions")
      .field("soundNames", &C::soundNames)
      .field("captionTerms", &C::captionTerms)
      .field("lines", &C::lines)
      .field("backing", &C::backing)
      .field("lineSeconds", &C::lineSeconds)
      .field("hearingRange", &C::hearingRange)
      .field("floorHeight", &C::floorHeight)
      .readOnly("listening", [](const C& c) { return c.listening(); });
}

}  // namespace game
