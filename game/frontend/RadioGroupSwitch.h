#pragma once

#include <vector>

#include "game/frontend/KRV_CustomCheckBoxBehaviour.h"

namespace game {

// The switch every radio group of the menus makes when one of its boxes is
// clicked: exactly one box stays selected. `state` is the state the click asks
// for; clicking the selected box (state off), or a box outside the list,
// selects the item of the current global value instead, which the caller finds
// with `matchesGlobal`. `recolour` also paints the labels (language, quality).
// Returns the index of the selected item, or -1 when none matched.
template <class Item, class Matches>
int switchRadioGroup(std::vector<Item>& items, KRV_CustomCheckBoxBehaviour* target, bool state, bool recolour,
                     Matches matchesGlobal) {
  auto isTarget = [target](const Item& item) { return target != nullptr && item.item.get() == target; };
  for (Item& item : items) {
    if (state && isTarget(item)) continue;
    if (KRV_CustomCheckBoxBehaviour* box = item.item.get()) {
      box->OnDeselect();
      if (recolour) box->NoQuality();
    }
  }
  int selected = -1;
  for (int i = 0; state && i < static_cast<int>(items.size()); ++i) {
    if (isTarget(items[static_cast<std::size_t>(i)])) {
      selected = i;
      break;
    }
  }
  if (selected < 0) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (matchesGlobal(items[static_cast<std::size_t>(i)])) {
        selected = i;
        break;
      }
    }
  }
  if (selected >= 0) {
    if (KRV_CustomCheckBoxBehaviour* box = items[static_cast<std::size_t>(selected)].item.get()) {
      box->OnSelect();
      if (recolour) box->YesQuality();
    }
  }
  return selected;
}

/// The first item that `matches`, or null.
template <class Item, class Matches>
const Item* findRadioItem(const std::vector<Item>& items, Matches matches) {
  for (const Item& item : items) {
    if (matches(item)) return &item;
  }
  return nullptr;
}

/// The item at `index`, or null when the index is outside the list.
template <class Item>
const Item* radioItemAt(const std::vector<Item>& items, int index) {
  return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace game
