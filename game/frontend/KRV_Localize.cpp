/*
 * Keeps a text in the current language while the component is enabled. Language changes, enabling
 * and SetTerm all lead to OnLocalize, which translates the term and writes the result to the
 * target.
 */
#include "game/frontend/KRV_Localize.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_VariablesGlobales.h"
#include "game/core/ReplaceAll.h"

namespace game {

void KRV_Localize::Awake() {
  if (!target) target = gameObject().GetComponent<engine::Text>();
}

void KRV_Localize::OnEnable() {
  engine::Localization& localization = world().service<engine::Application>().localization();
  subscription_ = localization.subscribe([this] { OnLocalize(false); });
  // The name or the language may have changed while the text was hidden.
  OnLocalize(true);
}

void KRV_Localize::OnDisable() {
  if (subscription_ != 0) world().service<engine::Application>().localization().unsubscribe(subscription_);
  subscription_ = 0;
}

// Before a target is known this only stores the term; OnEnable applies it later.
void KRV_Localize::SetTerm(const std::string& newTerm) {
  term = newTerm;
  OnLocalize(true);
}

// Unforced calls stop when term and language are those of the last write. Force is for changes
// that this test cannot see, such as a new player name.
void KRV_Localize::OnLocalize(bool force) {
  if (!target) return;
  const engine::Localization& localization = world().service<engine::Application>().localization();
  if (term.empty()) {
    // Without a term, the text already on the target serves as one if the tables know it; other
    // text is left untouched.
    if (!localization.hasTerm(target->text)) return;
    // Kept, so that the next language finds the term and not its translation.
    term = target->text;
  }
  const std::string& key = term;
  if (!force && key == lastTerm_ && localization.currentLanguage() == lastLanguage_) return;
  lastTerm_ = key;
  lastLanguage_ = localization.currentLanguage();
  std::string text = localization.translate(key);
  // Done after translating, since the placeholder stands in the translated text.
  if (insertPlayerName) replaceAll(text, "{0}", KRV_VariablesGlobales::DisplayName());
  target->text = std::move(text);
}

}  // namespace game
