/*
 * Switches between pages by index, activating one page object and tinting its tab.
 */
#include "game/frontend/KRV_SettingsPages.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/KRV_AudioManager.h"

namespace game {

void KRV_SettingsPages::Start() { ShowPage(current); }

void KRV_SettingsPages::OnTab(int index) {
  KRV_AudioManager::Play("button");
  ShowPage(index);
}

void KRV_SettingsPages::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  current = index;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == index);
  }
  // Tabs are walked by their own count, so the two lists may differ in length and hold empty
  // entries.
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i]) tabs[i]->color = static_cast<int>(i) == index ? selectedColor : idleColor;
  }
}

}  // namespace game
