/*
 * Describes the front end's component types to the registry, giving names to their fields,
 * read-only values and operations. registerFrontendComponents is the entry point: it passes one
 * registry through four local groups, then through the desktop settings and controls
 * registrations. Members are bound by member pointer, with lambdas where a value is computed, is
 * exposed for reading only or must be reshaped. The reshaping is done by setRecordHalf, recordHalf
 * and recordList, which present a vector of two-part records as two parallel lists.
 */
#include "game/frontend/RegisterFrontendComponents.h"

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/KRV_CustomCheckBoxBehaviour.h"
#include "game/frontend/RegisterControlsComponents.h"
#include "game/frontend/RegisterDesktopSettingsComponents.h"
#include "game/frontend/KRV_DifficultyMenuManager.h"
#include "game/frontend/KRV_IntroAppearance.h"
#include "game/frontend/KRV_IntroCaptureEnd.h"
#include "game/frontend/KRV_LanguageUIController.h"
#include "game/frontend/KRV_Localize.h"
#include "game/frontend/KRV_MenuButton.h"
#include "game/frontend/KRV_MenuManager.h"
#include "game/frontend/KRV_OwnNameInput.h"
#include "game/frontend/KRV_PanelSwitch.h"
#include "game/frontend/KRV_PauseController.h"
#include "game/frontend/KRV_QualityMenuManager.h"
#include "game/frontend/KRV_SensitivitySetting.h"
#include "game/frontend/KRV_SmoothBlinkText.h"
#include "game/frontend/KRV_StartMenuManager.h"
#include "game/frontend/KRV_TextBlink.h"
#include "game/frontend/KRV_Textcolorblinkeffect.h"
#include "game/frontend/KRV_TransitionManager.h"
#include "game/frontend/KRV_VideoPlayer.h"
#include "game/frontend/KRV_hindiGlyph.h"
#include "game/frontend/SettingPanelFade.h"
#include "game/frontend/TypeWriterText.h"
#include "game/player/KRV_PlayerMovement.h"

namespace game {

namespace {

using Box = engine::Ref<KRV_CustomCheckBoxBehaviour>;

// A list of records is written in scene files as two lists of the same length
// (the boxes and their values); each setter keeps the other half.
template <class Item, class Value, class Owner>
void setRecordHalf(std::vector<Item>& items, const std::vector<Value>& values, Value Item::*half) {
  // The vector grows to fit but never shrinks, so the two halves can arrive in either order. With
  // ids {0, 1, 2} set first, three records exist with default boxes; setting two boxes afterwards
  // fills records 0 and 1 and leaves the third with its id and a default box.
  if (items.size() < values.size()) items.resize(values.size());
  // Only the member that half points to is written. Records past the end of values keep both of
  // their halves, so a shorter list does not clear the rest.
  for (std::size_t i = 0; i < values.size(); ++i) items[i].*half = values[i];
}

// Reads one half back as a list of copies in record order. There is one entry per record, so both
// halves read back with equal length even if they were set with different lengths.
template <class Item, class Value>
std::vector<Value> recordHalf(const std::vector<Item>& items, Value Item::*half) {
  std::vector<Value> out;
  for (const Item& item : items) out.push_back(item.*half);
  return out;
}

// Registers one vector of records as two named fields. The record type must have a member called
// item that holds the check box reference; the other half is whichever member the last argument
// points to, and its type is deduced from that pointer.
template <class Builder, class Owner, class Item, class Value>
void recordList(Builder& b, const std::string& boxes, const std::string& values, std::vector<Item> Owner::*list,
                Value Item::*value) {
  // The lambdas capture the member pointers by value, so they stay valid after this function
  // returns. The setters spell out all three template arguments because Owner appears in no
  // parameter of setRecordHalf and cannot be deduced.
  b.field(
       values, [list, value](const Owner& o) { return recordHalf(o.*list, value); },
       [list, value](Owner& o, std::vector<Value> v) { setRecordHalf<Item, Value, Owner>(o.*list, v, value); })
      .field(
          boxes, [list](const Owner& o) { return recordHalf(o.*list, &Item::item); },
          [list](Owner& o, std::vector<Box> v) { setRecordHalf<Item, Box, Owner>(o.*list, v, &Item::item); });
}

void registerTransitions(engine::ComponentRegistry& registry) {
  using T = KRV_TransitionManager;
  // The canvas, target scene and banner flag are members exposed through getters alone, so they
  // can be read by name but not set. The FadeOut lambda fixes the operation's arguments as an int
  // index and a float duration.
  registry.add<T>("KRV_TransitionManager")
      .field("fadeBackground", &T::fadeBackground)
      .field("fiximage", &T::fiximage)
      .readOnly("mCanvas", [](const T& t) { return t.mCanvas; })
      .readOnly("targetScene", [](const T& t) { return t.targetScene; })
      .field("content", &T::content)
      .field("informationTexts", &T::informationTexts)
      .field("videointro", &T::videointro)
      .readOnly("isbannershow", [](const T& t) { return t.isbannershow; })
      .op("FadeOut", [](T& t, int index, float duration) { t.FadeOut(index, duration); })
      .op("FadeIn", &T::FadeIn)
      .op("DOAlpha", &T::DOAlpha)
      .op("VideoOffDelay", &T::VideoOffDelay);

  using V = KRV_VideoPlayer;
  // The playing state and current frame are asked from the player's methods at each read, with no
  // setter beside them.
  registry.add<V>("KRV_VideoPlayer")
      .field("target", &V::target)
      .field("frames", &V::frames)
      .field("colors", &V::colors)
      .field("frameRate", &V::frameRate)
      .field("loop", &V::loop)
      .readOnly("isPlaying", [](const V& v) { return v.isPlaying(); })
      .readOnly("currentFrame", [](const V& v) { return v.currentFrame(); })
      .op("Play", &V::Play)
      .op("Stop", &V::Stop);
}

void registerMenus(engine::ComponentRegistry& registry) {
  using S = KRV_StartMenuManager;
  registry.add<S>("KRV_StartMenuManager")
      .field("startButton", &S::startButton)
      .field("settingsWindow", &S::settingsWindow)
      .field("musicCheckBox", &S::musicCheckBox)
      .op("ShowWindow", &S::ShowWindow)
      .op("HideWindow", &S::HideWindow)
      .op("OnClickStart", &S::OnClickStart);

  using M = KRV_MenuManager;
  // The streets are a vector of records whose two halves are both strings. recordList cannot serve
  // here, since it expects a check box half called item, so the two fields are written out with
  // the same helpers.
  registry.add<M>("KRV_MenuManager")
      .field("playButton", &M::playButton)
      .field("names", &M::names)
      .field("lastnames", &M::lastnames)
      .field("nameTxt", &M::nameTxt)
      .field("continueButton", &M::continueButton)
      .field("levelsButtons", &M::levelsButtons)
      .field("streetTexts", &M::streetTexts)
      .field(
          "streetLanguages", [](const M& m) { return recordHalf(m.streetsByLanguages, &KRV_StreetByLanguage::language); },
          [](M& m, std::vector<std::string> v) {
            // Entry i becomes the language of record i, creating the record if needed, and leaves
            // that record's data alone.
            setRecordHalf<KRV_StreetByLanguage, std::string, M>(m.streetsByLanguages, v, &KRV_StreetByLanguage::language);
          })
      .field(
          "streetData", [](const M& m) { return recordHalf(m.streetsByLanguages, &KRV_StreetByLanguage::data); },
          [](M& m, std::vector<std::string> v) {
            // Entry i lands in the same record as entry i of streetLanguages, so both lists must
            // be written in the same order.
            setRecordHalf<KRV_StreetByLanguage, std::string, M>(m.streetsByLanguages, v, &KRV_StreetByLanguage::data);
          })
      .field("noteAnimation", &M::noteAnimation)
      .field("HintObject", &M::HintObject)
      .field("SettingPanel", &M::SettingPanel)
      .field("ownNameInput", &M::ownNameInput)
      .op("OnClickStart", &M::OnClickStart)
      .op("BackToFirstMenu", &M::BackToFirstMenu)
      .op("OnNamePropertyChanged", &M::OnNamePropertyChanged)
      .op("OnChangeDifficulty", &M::OnChangeDifficulty)
      .op("HintOn", &M::HintOn)
      .op("SettingPanelMOve", &M::SettingPanelMOve)
      .op("EnableHiddenButtons", &M::EnableHiddenButtons)
      .op("DrawStreet", &M::DrawStreet);

  using B = KRV_MenuButton;
  registry.add<B>("KRV_MenuButton").field("SceneName", &B::SceneName).op("ButtonClick", &B::ButtonClick);

  using N = KRV_OwnNameInput;
  registry.add<N>("KRV_OwnNameInput").field("maxLength", &N::maxLength).field("field", &N::field);

  registry.add<KRV_PanelSwitch>("KRV_PanelSwitch")
      .field("target", &KRV_PanelSwitch::target)
      .op("Show", &KRV_PanelSwitch::Show)
      .op("Hide", &KRV_PanelSwitch::Hide);

  registry.add<KRV_SensitivitySetting>("KRV_SensitivitySetting")
      .field("slider", &KRV_SensitivitySetting::slider)
      .op("OnSensitivityChanged", &KRV_SensitivitySetting::OnSensitivityChanged);

  registry.add<KRV_IntroAppearance>("KRV_IntroAppearance")
      .field("target", &KRV_IntroAppearance::target)
      .field("delay", &KRV_IntroAppearance::delay)
      .field("sound", &KRV_IntroAppearance::sound)
      .op("Appear", &KRV_IntroAppearance::Appear);

  registry.add<KRV_IntroCaptureEnd>("KRV_IntroCaptureEnd")
      .field("seconds", &KRV_IntroCaptureEnd::seconds)
      .op("EndIntro", &KRV_IntroCaptureEnd::EndIntro);
}

void registerChoices(engine::ComponentRegistry& registry) {
  // One check covers both enums: if KRV_CheckBoxType already has a table, the whole block is
  // skipped. Code that registers that enum earlier must therefore register
  // KRV_CheckBoxActivationType as well.
  if (!registry.enumTableFor(std::type_index(typeid(KRV_CheckBoxType)))) {
    registry.addEnum<KRV_CheckBoxType>("KRV_CheckBoxType", {{"Language", KRV_CheckBoxType::Language},
                                                            {"Music", KRV_CheckBoxType::Music},
                                                            {"CustomName", KRV_CheckBoxType::CustomName},
                                                            {"GameDifficulty", KRV_CheckBoxType::GameDifficulty},
                                                            {"Quality", KRV_CheckBoxType::Quality}});
    registry.addEnum<KRV_CheckBoxActivationType>(
        "KRV_CheckBoxActivationType",
        {{"Check", KRV_CheckBoxActivationType::Check}, {"Switch", KRV_CheckBoxActivationType::Switch}});
  }

  using C = KRV_CustomCheckBoxBehaviour;
  // The state field is bound to the member itself, so writing it by name does not run OnSwitch or
  // OnSelect.
  registry.add<C>("KRV_CustomCheckBoxBehaviour")
      .field("state", &C::state)
      .field("graphic", &C::graphic)
      .field("type", &C::type)
      .field("activationType", &C::activationType)
      .field("checkedSprite", &C::checkedSprite)
      .field("notCheckedSprite", &C::notCheckedSprite)
      .field("Outline", &C::Outline)
      .field("Text", &C::Text)
      .op("OnSwitch", &C::OnSwitch)
      .op("OnSelect", &C::OnSelect)
      .op("OnDeselect", &C::OnDeselect)
      .op("YesQuality", &C::YesQuality)
      .op("NoQuality", &C::NoQuality);

  using D = KRV_DifficultyMenuManager;
  // The builder is kept in a variable because recordList takes it by non-const reference, to add
  // its two fields after the chain below.
  auto d = registry.add<D>("KRV_DifficultyMenuManager");
  // selectedDifficulty() may return null, in which case -1 is reported. A selected item with id 2
  // reads as 2.
  d.field("defaultDifficulty", &D::defaultDifficulty)
      .readOnly("selectedDifficulty", [](const D& m) { return m.selectedDifficulty() ? m.selectedDifficulty()->id : -1; })
      .op("OnInitialize", &D::OnInitialize);
  // Ids {0, 1} with boxes {A, B} become two records, A with 0 and B with 1. The pairing is by
  // position only.
  recordList(d, "difficultyBoxes", "difficultyIds", &D::difficulties, &KRV_DifficultyItem::id);

  using Q = KRV_QualityMenuManager;
  auto q = registry.add<Q>("KRV_QualityMenuManager");
  // The same convention as for difficulty: -1 stands for no selection, so an item should not use
  // -1 as its id.
  q.field("defaultQuality", &Q::defaultQuality)
      .readOnly("selectedQuality", [](const Q& m) { return m.selectedQuality() ? m.selectedQuality()->id : -1; })
      .op("OnInitialize", &Q::OnInitialize);
  recordList(q, "qualityBoxes", "qualityIds", &Q::qualities, &KRV_QualityItem::id);

  using L = KRV_LanguageUIController;
  auto l = registry.add<L>("KRV_LanguageUIController");
  // With no language selected the getter returns an empty string. Otherwise it returns a copy of
  // the item's language.
  l.readOnly("selectedLanguage",
             [](const L& m) { return m.selectedLanguage() ? m.selectedLanguage()->language : std::string(); })
      .op("OnInitialize", &L::OnInitialize);
  // The value half is the language name here, where the difficulty and quality lists use an id.
  recordList(l, "languageBoxes", "languageNames", &L::languages, &KRV_LanguageItem::language);

  using H = KRV_hindiGlyph;
  registry.add<H>("KRV_hindiGlyph")
      .field("hindiTextArray", &H::hindiTextArray)
      .field("hfont", &H::hfont)
      .field("efont", &H::efont)
      .readOnly("currentLanguage", [](const H& h) { return h.currentLanguage; });

  using P = KRV_PauseController;
  // The paused flag can be read by name but not set; OnPaused, OnContinue and BackToMenu are the
  // operations offered.
  registry.add<P>("KRV_PauseController")
      .readOnly("paused", [](const P& p) { return p.paused; })
      .field("panel", &P::panel)
      .field("movement", &P::movement)
      .op("OnPaused", &P::OnPaused)
      .op("OnContinue", &P::OnContinue)
      .op("BackToMenu", &P::BackToMenu);
}

void registerTexts(engine::ComponentRegistry& registry) {
  using Z = KRV_Localize;
  registry.add<Z>("KRV_Localize")
      .field("term", &Z::term)
      .field("target", &Z::target)
      .field("insertPlayerName", &Z::insertPlayerName)
      .op("OnLocalize", &Z::OnLocalize)
      .op("SetTerm", &Z::SetTerm);

  using F = SettingPanelFade;
  // The cg and rt fields may be left unset, because Awake then looks for them on the panel's own
  // object. Awake also takes startPos from the panel's anchored position, and here it can only be
  // read.
  registry.add<F>("SettingPanelFade")
      .field("cg", &F::cg)
      .field("rt", &F::rt)
      .field("fadeTime", &F::fadeTime)
      .field("shakeAmount", &F::shakeAmount)
      .field("flickerMin", &F::flickerMin)
      .field("flickerMax", &F::flickerMax)
      .field("glitchSpeed", &F::glitchSpeed)
      .readOnly("startPos", [](const F& f) { return f.startPos; })
      .op("OnEnablePanel", &F::OnEnablePanel);

  using W = TypeWriterText;
  // The full text is not registered: Start copies it from the text component and then clears that
  // component, so the string to be typed belongs there.
  registry.add<W>("TypeWriterText").field("typingSpeed", &W::typingSpeed).field("uiText", &W::uiText);

  using SB = KRV_SmoothBlinkText;
  registry.add<SB>("KRV_SmoothBlinkText")
      .field("uiText", &SB::uiText)
      .field("speed", &SB::speed)
      .field("alphaMin", &SB::alphaMin)
      .field("alphaMax", &SB::alphaMax);

  using TB = KRV_TextBlink;
  registry.add<TB>("KRV_TextBlink")
      .field("myText", &TB::myText)
      .field("blinkColor", &TB::blinkColor)
      .field("blinkSpeed", &TB::blinkSpeed);

  using CB = KRV_Textcolorblinkeffect;
  registry.add<CB>("KRV_Textcolorblinkeffect").field("uiText", &CB::uiText).field("duration", &CB::duration);
}

}  // namespace

// Only the enum tables are guarded against being added again. A second call would run add once
// more for each component type.
void registerFrontendComponents(engine::ComponentRegistry& registry) {
  registerTransitions(registry);
  registerMenus(registry);
  registerChoices(registry);
  registerTexts(registry);
  registerDesktopSettingsComponents(registry);
  registerControlsComponents(registry);
}

}  // namespace game
