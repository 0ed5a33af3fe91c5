/*
 * Derives the target graphic's tint from the transition, the interactable state and the press
 * flag. State changes come first and refreshTint() then recomputes the colour from scratch, so no
 * handler has to undo an earlier tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  refreshTint();
}

void Selectable::OnDisable() {
  // Without this, a press cut short by disabling would still tint the widget after it is enabled
  // again.
  pressed_ = false;
  refreshTint();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::EffectAt(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (IsInteractable()) world().service<EventSystem>().SetSelectedGameObject(&gameObject());
  pressed_ = true;
  refreshTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  pressed_ = false;
  refreshTint();
}

void Selectable::refreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition == Transition::None) {
    g->tint = Vec4(1, 1, 1, 1);
    return;
  }
  Vec4 c = normalColor;
  if (!IsInteractable()) {
    c = disabledColor;
  } else if (pressed_) {
    c = pressedColor;
  }
  // The multiplier scales alpha too: at 2, the default disabled alpha of 0.502 is capped at 1.
  g->tint = glm::min(c * colorMultiplier, Vec4(1, 1, 1, 1));
}

}  // namespace engine
