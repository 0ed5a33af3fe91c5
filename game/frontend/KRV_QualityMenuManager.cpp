/*
 * Keeps one quality box selected, beginning with the global quality mode. Start looks up the item
 * whose id matches that mode and passes its box to OnSwitchQuality, which hands the list to the
 * shared radio-group switch and keeps the index it returns. Nothing here writes the global mode.
 */
#include "game/frontend/KRV_QualityMenuManager.h"

#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/RadioGroupSwitch.h"

namespace game {

KRV_QualityMenuManager* KRV_QualityMenuManager::instance = nullptr;

void KRV_QualityMenuManager::Awake() { instance = this; }

void KRV_QualityMenuManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int KRV_QualityMenuManager::globalId() const {
  return KRV_VariablesGlobales::qualityMode == -1 ? defaultQuality : KRV_VariablesGlobales::qualityMode;
}

void KRV_QualityMenuManager::OnInitialize() {
  if (const KRV_QualityItem* item = GetQuality(globalId())) OnSwitchQuality(item->item.get(), true);
}

void KRV_QualityMenuManager::OnSwitchQuality(KRV_CustomCheckBoxBehaviour* target, bool state) {
  // Switching the selected box off falls back to the global mode's item: with mode -1 and default
  // 1, the item with id 1 is selected again.
  selected_ = switchRadioGroup(qualities, target, state, true,
                               [id = globalId()](const KRV_QualityItem& d) { return d.id == id; });
}

const KRV_QualityItem* KRV_QualityMenuManager::GetQuality(int id) const {
  return findRadioItem(qualities, [id](const KRV_QualityItem& d) { return d.id == id; });
}

const KRV_QualityItem* KRV_QualityMenuManager::GetQuality(const KRV_CustomCheckBoxBehaviour* box) const {
  return findRadioItem(qualities, [box](const KRV_QualityItem& d) { return d.item.get() == box; });
}

const KRV_QualityItem* KRV_QualityMenuManager::selectedQuality() const { return radioItemAt(qualities, selected_); }

}  // namespace game
