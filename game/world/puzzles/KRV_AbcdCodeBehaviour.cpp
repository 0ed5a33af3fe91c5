/*
 * Prepares a fresh round in Start: clears the entry, draws the digits, shows one note, writes the
 * code to the world text and refreshes the pad's display.
 */
#include "game/world/puzzles/KRV_AbcdCodeBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

KRV_AbcdCodeBehaviour* KRV_AbcdCodeBehaviour::instance = nullptr;

void KRV_AbcdCodeBehaviour::Awake() { instance = this; }

void KRV_AbcdCodeBehaviour::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void KRV_AbcdCodeBehaviour::Start() {
  pressed.clear();
  // The code is built as text, so leading zeros count: draws of 0, 4 and 8 give 048.
  currentCode.clear();
  // Digits 0 to 8: the code is read off the world and the pads' keys, which have no 9.
  for (std::size_t i = 0; i < kCodeDigits; ++i) currentCode += std::to_string(world().random().range(0, 9));

  for (const auto& note : Codeobj) {
    if (note) note->SetActive(false);
  }
  if (!Codeobj.empty()) {
    // The upper bound is exclusive, so with 4 notes the index runs from 0 to 3. An unset slot
    // drawn here leaves no note shown.
    const int shown = world().random().range(0, static_cast<int>(Codeobj.size()));
    if (const auto& note = Codeobj[static_cast<std::size_t>(shown)]) note->SetActive(true);
  }

  // A text that is already set takes precedence over the tag search.
  if (!codetext) {
    if (engine::GameObject* tagged = world().FindWithTag("Codetxt")) codetext.reset(tagged->GetComponent<engine::Text>());
  }
  if (codetext) codetext->text = currentCode;
  UpdateDisplay();
  puzzle::Step(*this, "code_set", {{"code", currentCode}});
}

}  // namespace game
