#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

// Base of the widgets a pointer operates. A widget that is not interactable
// (itself, or through a canvas group) still stops pointers but does nothing.
// Its target graphic is tinted at once on every state change (no cross-fade:
// the tint is a look, and a look that lags needs time that tests would wait for).
class Selectable : public Component, public PointerHandler {
 public:
  enum class Transition { None, ColorTint };

  const char* typeName() const override { return "Selectable"; }
  void Awake() override;
  void OnDisable() override;
  void Update() override { refreshTint(); }

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  /// Defaults to the graphic on the same object.
  Ref<Graphic> targetGraphic;
  Vec4 normalColor{1, 1, 1, 1};
  Vec4 pressedColor{0.784f, 0.784f, 0.784f, 1};
  Vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  /// [Limits: >= 1]
  float colorMultiplier = 1;
  /// Reached by the menus' keys and controller (UiNavigation). Off for controls
  /// that play itself works (the HUD's touch buttons have keys of their own).
  bool navigable = true;
  /// Where the keys' focus starts when this widget's screen comes up (the screen's main button).
  bool focusFirst = false;

  /// Active, enabled, interactable and allowed by every canvas group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  unsigned handledPointerEvents() const override { return kDown | kUp; }
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

  /// The event system selected or deselected this object.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  /// The menus' press key (Return, Space, the controller's A) on the focused
  /// widget; false when it does nothing here, so the press stays with the game.
  virtual bool OnSubmit(bool fromController) { return false; }
  /// Left (-1) or right (+1) on the focused widget; false when the focus should move instead.
  virtual bool OnMove(int direction) { return false; }

 protected:
  void refreshTint();

 private:
  bool pressed_ = false;
};

}  // namespace engine
