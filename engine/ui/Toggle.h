#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// A check box: a click flips isOn; the check mark graphic shows while on.
class Toggle : public Selectable {
 public:
  const char* typeName() const override { return "Toggle"; }
  void Start() override { showMark(); }

  UiEvent<bool> onValueChanged;
  /// The check mark, faded in and out with isOn.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  unsigned handledPointerEvents() const override { return kDown | kUp | kClick; }
  void OnPointerClick(PointerEventData& eventData) override;
  bool OnSubmit(bool fromController) override;

 private:
  void showMark();
  bool isOn_ = true;
};

}  // namespace engine
