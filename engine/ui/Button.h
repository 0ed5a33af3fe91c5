#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Calls its click handlers when pressed and released over it, if interactable.
class Button : public Selectable {
 public:
  const char* typeName() const override { return "Button"; }

  UiEvent<> onClick;

  unsigned handledPointerEvents() const override { return kDown | kUp | kClick; }
  void OnPointerClick(PointerEventData& eventData) override { Press(); }
  /// The click itself; nothing when inactive or not interactable.
  void Press();
};

}  // namespace engine
