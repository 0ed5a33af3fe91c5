#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line text entry. Pressing it gives it focus (and asks the app for
// text input, which opens the keyboard on a phone); typed text arrives
// through Input::inputString and is appended at the end. Backspace removes
// the last character, Return or Keypad Enter ends the edit, Escape ends it
// and restores the text the edit began with; pressing anywhere else ends it
// too. Every end calls onEndEdit with the final text.
//
// Lengths are counted in Unicode code points, so a limit of 12 holds twelve
// Chinese characters as it holds twelve Latin ones. Control characters and
// line breaks are dropped.
class InputField : public Selectable {
 public:
  const char* typeName() const override { return "InputField"; }
  void Start() override { updateLabel(); }
  void Update() override;
  void OnDisable() override;

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  /// Shows the text.
  Ref<Text> textComponent;
  /// Shown while the text is empty.
  Ref<Graphic> placeholder;
  /// Most characters the text may hold; 0 means no limit. [Limits: >= 0]
  int characterLimit = 0;

  const std::string& text() const { return text_; }
  /// Cut to the limit; handlers run only if the text changed.
  void setText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  bool isFocused() const { return focused_; }

  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerDown(PointerEventData& eventData) override;
  /// Keys only: a controller has no way to type here, so its press leaves the field as it is.
  bool OnSubmit(bool fromController) override;
  void OnSelect() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }

  /// Code points in a UTF-8 string.
  static int CodePointCount(const std::string& utf8);

 private:
  std::string sanitised(const std::string& text) const;
  void assign(std::string text, bool notify);
  void updateLabel();

  std::string text_;
  std::string originalText_;
  bool focused_ = false;
};

}  // namespace engine
