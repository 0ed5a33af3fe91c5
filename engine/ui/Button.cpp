/*
 * Runs the click handlers for pointer clicks and submits alike, if the button is interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// The result tells the caller whether the submit was taken.
bool Button::OnSubmit(bool fromController) {
  if (!IsInteractable()) return false;
  Press();
  return true;
}

}  // namespace engine
