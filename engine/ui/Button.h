#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Calls its click handlers when pressed and released over it, if interactable.
class Button : public Selectable {
 public:
  const char* typeName() const override { return "Button"; }

  UiEvent<> onClick;
  /// The screen's back or close: the controller's back button presses it while it can be pressed.
  bool cancel = false;

  unsigned handledPointerEvents() const override { return kDown | kUp | kClick; }
  void OnPointerClick(PointerEventData& eventData) override { Press(); }
  /// The click itself; nothing when inactive or not interactable.
  void Press();
  bool OnSubmit(bool fromController) override;
};

}  // namespace engine
