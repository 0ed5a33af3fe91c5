/*
 * Runs the difficulty boxes as a radio group, with shared helpers doing the searching and
 * switching. The selection is kept as an index into difficulties, and the boxes reach the group
 * through instance. Nothing is selected until OnInitialize or OnSwitchDifficulty is called.
 */
#include "game/frontend/KRV_DifficultyMenuManager.h"

#include "game/core/KRV_VariablesGlobales.h"
#include "game/frontend/RadioGroupSwitch.h"

namespace game {

KRV_DifficultyMenuManager* KRV_DifficultyMenuManager::instance = nullptr;

void KRV_DifficultyMenuManager::Awake() { instance = this; }

void KRV_DifficultyMenuManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// With the mode at -1 and the default at 1 this gives 1; a mode of 0 is a real id and gives 0.
int KRV_DifficultyMenuManager::globalId() const {
  return KRV_VariablesGlobales::difficultyMode == -1 ? defaultDifficulty : KRV_VariablesGlobales::difficultyMode;
}

// If no item has the id, the selection stays as it was.
void KRV_DifficultyMenuManager::OnInitialize() {
  if (const KRV_DifficultyItem* item = GetDifficulty(globalId())) OnSwitchDifficulty(item->item.get(), true);
}

void KRV_DifficultyMenuManager::OnSwitchDifficulty(KRV_CustomCheckBoxBehaviour* target, bool state) {
  // The id is read once and captured by value, so the whole pass compares with the same number.
  selected_ = switchRadioGroup(difficulties, target, state, false,
                               [id = globalId()](const KRV_DifficultyItem& d) { return d.id == id; });
}

const KRV_DifficultyItem* KRV_DifficultyMenuManager::GetDifficulty(int id) const {
  return findRadioItem(difficulties, [id](const KRV_DifficultyItem& d) { return d.id == id; });
}

const KRV_DifficultyItem* KRV_DifficultyMenuManager::GetDifficulty(const KRV_CustomCheckBoxBehaviour* box) const {
  return findRadioItem(difficulties, [box](const KRV_DifficultyItem& d) { return d.item.get() == box; });
}

const KRV_DifficultyItem* KRV_DifficultyMenuManager::selectedDifficulty() const { return radioItemAt(difficulties, selected_); }

}  // namespace game
