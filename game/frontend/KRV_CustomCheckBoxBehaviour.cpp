/*
 * Passes a click on a menu box to what its type controls, and paints the box's two looks. OnSwitch
 * hands language, difficulty and quality clicks to their group with the opposite of the current
 * state as a request; music and own-name clicks go to a controller, after which the box repaints
 * from the global value. OnSelect and OnDeselect set state and looks but touch no setting, so they
 * can be called without the effects of a click.
 */
#include "game/frontend/KRV_CustomCheckBoxBehaviour.h"

#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/core/KRV_SettingsController.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/KRV_DifficultyMenuManager.h"
#include "game/frontend/KRV_LanguageUIController.h"
#include "game/frontend/KRV_MenuManager.h"
#include "game/frontend/KRV_QualityMenuManager.h"

namespace game {

// Language, difficulty and quality boxes are left alone here, as their groups decide which one is
// selected.
void KRV_CustomCheckBoxBehaviour::Start() {
  // Only the start menu sets its music box; the main menu's copy of the
  // settings would otherwise show music off while it plays.
  if (type == KRV_CheckBoxType::Music) KRV_VariablesGlobales::musicEnabled ? OnSelect() : OnDeselect();
  if (type == KRV_CheckBoxType::CustomName) KRV_VariablesGlobales::ownName ? OnSelect() : OnDeselect();
}

void KRV_CustomCheckBoxBehaviour::OnSwitch() {
  KRV_AudioManager::Play("button");
  KRV_SettingsController* settings = KRV_SettingsController::instance;
  switch (type) {
    case KRV_CheckBoxType::Language:
      if (KRV_LanguageUIController* languages = KRV_LanguageUIController::instance) {
        // The group gets a request and may settle on another box, so the language passed on is
        // read back from its selection. With nothing selected, nothing is passed on.
        languages->OnSwitchLanguage(this, !state);
        if (settings && languages->selectedLanguage()) settings->OnChangeLanguage(languages->selectedLanguage()->language);
      }
      break;
    case KRV_CheckBoxType::Music:
      if (settings) settings->OnMusicChange();
      // Read after the call, so the box shows the setting as the controller left it; without a
      // controller it just repaints the present value.
      KRV_VariablesGlobales::musicEnabled ? OnSelect() : OnDeselect();
      break;
    case KRV_CheckBoxType::CustomName:
      if (KRV_MenuManager::instance) KRV_MenuManager::instance->OnNamePropertyChanged();
      KRV_VariablesGlobales::ownName ? OnSelect() : OnDeselect();
      break;
    case KRV_CheckBoxType::GameDifficulty:
      // The group goes first, so its selection is up to date when the menu manager is told of the
      // change.
      if (KRV_DifficultyMenuManager::instance) KRV_DifficultyMenuManager::instance->OnSwitchDifficulty(this, !state);
      if (KRV_MenuManager::instance) KRV_MenuManager::instance->OnChangeDifficulty();
      break;
    case KRV_CheckBoxType::Quality:
      if (KRV_QualityMenuManager* qualities = KRV_QualityMenuManager::instance) {
        qualities->OnSwitchQuality(this, !state);
        if (settings && qualities->selectedQuality()) settings->OnChangeQuality(qualities->selectedQuality()->id);
      }
      break;
  }
}

// A Check box is tinted, and its label turns red only for a difficulty. A Switch box keeps its
// tint and recolours only a language label; quality labels change through YesQuality and
// NoQuality.
void KRV_CustomCheckBoxBehaviour::OnSelect() {
  state = true;
  if (graphic) graphic->sprite = checkedSprite;
  if (activationType == KRV_CheckBoxActivationType::Check) {
    if (graphic) graphic->color = engine::Graphic::Rgba255(255, 47, 47, 100);
    if (type == KRV_CheckBoxType::GameDifficulty) setLabelColour(255, 0, 0, 255);
  } else if (type == KRV_CheckBoxType::Language) {
    setLabelColour(138, 28, 28, 255);
  }
}

void KRV_CustomCheckBoxBehaviour::OnDeselect() {
  state = false;
  if (graphic) graphic->sprite = notCheckedSprite;
  if (activationType == KRV_CheckBoxActivationType::Check) {
    if (graphic) graphic->color = engine::Graphic::Rgba255(255, 255, 255, 100);
    if (type == KRV_CheckBoxType::GameDifficulty) {
      setOutline(false);
      setLabelColour(255, 255, 255, 255);
    }
  } else if (type == KRV_CheckBoxType::Language) {
    setOutline(false);
    setLabelColour(255, 255, 255, 255);
  }
}

// Changes the label alone: state and sprite stay as OnSelect or OnDeselect left them.
void KRV_CustomCheckBoxBehaviour::YesQuality() { setLabelColour(138, 28, 28, 255); }

void KRV_CustomCheckBoxBehaviour::NoQuality() { setLabelColour(255, 255, 255, 255); }

void KRV_CustomCheckBoxBehaviour::setLabelColour(int r, int g, int b, int a) {
  if (Text) Text->color = engine::Graphic::Rgba255(r, g, b, a);
}

void KRV_CustomCheckBoxBehaviour::setOutline(bool on) {
  if (Outline) Outline->setEnabled(on);
}

}  // namespace game
