/*
 * Flips a flag on a click or submit while interactable and shows it through the mark's alpha.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  // Runs after the mark is updated, and only on a real change, so setting the same value again
  // stays silent.
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showMark();
}

void Toggle::showMark() {
  if (Graphic* g = graphic.get()) g->fadeAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (!IsInteractable()) return;
  setIsOn(!isOn_);
}

bool Toggle::OnSubmit(bool fromController) {
  if (!IsInteractable()) return false;
  setIsOn(!isOn_);
  return true;
}

}  // namespace engine
