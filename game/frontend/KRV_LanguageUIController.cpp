/*
 * Runs the language boxes as a radio group tied to the global language name. Start goes to
 * OnInitialize, at once or after a wait, which matches the selection to the localisation tables;
 * later clicks come in through OnSwitchLanguage.
 */
#include "game/frontend/KRV_LanguageUIController.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/RadioGroupSwitch.h"

namespace game {

KRV_LanguageUIController* KRV_LanguageUIController::instance = nullptr;

void KRV_LanguageUIController::Awake() { instance = this; }

void KRV_LanguageUIController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_LanguageUIController::Start() {
  if (world().service<engine::Application>().localization().currentLanguage().empty()) {
    // The wait happens once: OnInitialize then runs with whatever language the tables have.
    Invoke("OnInitialize", kInitializeRetry, [this] { OnInitialize(); });
  } else {
    OnInitialize();
  }
}

// With "Spanish" remembered and "English" in the tables, the Spanish box is switched on first,
// then the global becomes "English" and that box follows. The global must be set before the second
// switch, because OnSwitchLanguage compares the items with it.
void KRV_LanguageUIController::OnInitialize() {
  if (!KRV_VariablesGlobales::currentLanguage.empty()) switchTo(KRV_VariablesGlobales::currentLanguage);
  KRV_VariablesGlobales::currentLanguage = world().service<engine::Application>().localization().currentLanguage();
  switchTo(KRV_VariablesGlobales::currentLanguage);
}

void KRV_LanguageUIController::switchTo(const std::string& language) {
  // Names must match exactly; one without an item leaves the selection alone.
  if (const KRV_LanguageItem* item = GetLanguage(language)) OnSwitchLanguage(item->item.get(), true);
}

void KRV_LanguageUIController::OnSwitchLanguage(KRV_CustomCheckBoxBehaviour* target, bool state) {
  selected_ = switchRadioGroup(languages, target, state, true, [](const KRV_LanguageItem& l) {
    return l.language == KRV_VariablesGlobales::currentLanguage;
  });
}

const KRV_LanguageItem* KRV_LanguageUIController::GetLanguage(const std::string& language) const {
  return findRadioItem(languages, [&language](const KRV_LanguageItem& l) { return l.language == language; });
}

const KRV_LanguageItem* KRV_LanguageUIController::GetLanguage(const KRV_CustomCheckBoxBehaviour* box) const {
  return findRadioItem(languages, [box](const KRV_LanguageItem& l) { return l.item.get() == box; });
}

const KRV_LanguageItem* KRV_LanguageUIController::selectedLanguage() const { return radioItemAt(languages, selected_); }

}  // namespace game
