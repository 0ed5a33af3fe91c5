/*
 * Collects digits, shows them on the slots and judges the entry against `currentCode` on accept.
 * Digit and clear presses change `pressed` and then call UpdateDisplay, since the slots are not
 * redrawn by themselves. Accept leaves a correct or incomplete entry on the pad and empties a
 * wrong one.
 */
#include "game/world/puzzles/KRV_CodePadBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/KRV_AudioManager.h"
#include "game/links/StalkerLink.h"
#include "game/world/KRV_OpenCloseBehaviour.h"
#include "game/world/puzzles/PuzzleSteps.h"

namespace game {

void KRV_CodePadBehaviour::OnPressButton(int p) {
  KRV_AudioManager::Play("codeButton");
  if (pressed.size() >= kMaxDigits) return;
  // Inserting at the front keeps the newest digit at index 0, which UpdateDisplay puts in the
  // rightmost slot: keys 4, 2, 7 give {7, 2, 4}, and GetCodeString reads it backwards as "427".
  pressed.insert(pressed.begin(), p);
  UpdateDisplay();
  puzzle::Step(*this, "code_digit", {{"digit", p}, {"entry", GetCodeString()}});
}

void KRV_CodePadBehaviour::OnPressRemoveButton() {
  KRV_AudioManager::Play("codeButton");
  ClearDisplay();
  UpdateDisplay();
  puzzle::Step(*this, "code_cleared");
}

std::string KRV_CodePadBehaviour::GetCodeString() const {
  std::string out;
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) out += std::to_string(*it);
  return out;
}

int KRV_CodePadBehaviour::CompareWithRoomCode(const std::string& compareCode) const {
  const std::string entry = GetCodeString();
  if (entry == compareCode) return kCorrect;
  if (entry.size() < codeLength()) return kIncomplete;
  return kIncorrect;
}

void KRV_CodePadBehaviour::UpdateDisplay() {
  std::size_t slot = text.size();
  for (std::int32_t digit : pressed) {
    if (slot == 0) break;
    --slot;
    if (text[slot]) text[slot]->text = std::to_string(digit);
  }
  // Slots left of the oldest digit are blanked, so a shorter entry leaves no old digits standing.
  while (slot > 0) {
    --slot;
    if (text[slot]) text[slot]->text.clear();
  }
}

void KRV_CodePadBehaviour::OnPressAcceptButton() {
  KRV_AudioManager::Play("codeButton");
  const std::string entry = GetCodeString();
  const int result = CompareWithRoomCode(currentCode);
  // Indexed by the result, so the order must follow kIncorrect 0, kCorrect 1, kIncomplete 2.
  static const char* const kNames[] = {"incorrect", "correct", "incomplete"};
  puzzle::Step(*this, "code_judged", {{"entry", entry}, {"result", kNames[result]}});
  if (result == kCorrect) {
    puzzle::Say("correct_code");
    if (door) {
      door->state = openState::CLOSED;
      door->Touched(true, false);
    }
    return;
  }
  if (source) puzzle::PlaySource(*source);
  if (StalkerLink::instance) StalkerLink::instance->AddNoise(transform().position(), kRejectNoise);
  if (result == kIncomplete) {
    puzzle::Say("incomplete_code");
    return;
  }
  puzzle::Say("incorrect_code");
  ClearDisplay();
  UpdateDisplay();
}

}  // namespace game
