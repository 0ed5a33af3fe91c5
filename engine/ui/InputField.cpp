/*
 * Edits one line of UTF-8 text and tells Input when text entry starts and stops. Typed text and
 * text set by code both go through assign, which cleans it, ignores it if nothing changed,
 * refreshes the label and then notifies. focused_ pairs activation with deactivation, so repeated
 * calls do nothing.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// UTF-8 continuation bytes are 10xxxxxx. Counting the other bytes counts code points: é is C3 A9,
// and only C3 counts.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the first `count` code points.
std::size_t prefixBytes(const std::string& s, int count) {
  // Stops at the first byte of the next code point, so a cut never splits one: for "éa" and a
  // count of 1 it returns 2.
  std::size_t i = 0;
  int seen = 0;
  while (i < s.size()) {
    if (!isContinuation(static_cast<unsigned char>(s[i]))) {
      if (seen == count) break;
      ++seen;
    }
    ++i;
  }
  return i;
}

void popCodePoint(std::string& s) {
  while (!s.empty() && isContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

int InputField::CodePointCount(const std::string& utf8) {
  int n = 0;
  for (char c : utf8) {
    if (!isContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

std::string InputField::sanitised(const std::string& text) const {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
    if (u < 0x20 || u == 0x7F) continue;
    out.push_back(c);
  }
  if (characterLimit > 0) out.resize(prefixBytes(out, characterLimit));
  return out;
}

void InputField::assign(std::string text, bool notify) {
  text = sanitised(text);
  // Compared after cleaning, so typing into a full field notifies nobody.
  if (text == text_) return;
  text_ = std::move(text);
  updateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::setText(const std::string& text) { assign(text, true); }
void InputField::SetTextWithoutNotify(const std::string& text) { assign(text, false); }

void InputField::updateLabel() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  originalText_ = text_;
  world().service<Input>().setTextInputActive(true);
}

bool InputField::OnSubmit(bool fromController) {
  if (fromController || focused_ || !IsInteractable()) return false;
  ActivateInputField();
  return true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so an onEndEdit handler that deactivates the field again returns at once.
  focused_ = false;
  world().service<Input>().setTextInputActive(false);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  // Already selected after an earlier Return: a new press edits again.
  ActivateInputField();
}

void InputField::OnDisable() {
  // Without this, a field disabled during an edit would leave text input active.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  Input& input = world().service<Input>();
  if (input.GetKeyDown("Escape")) {
    assign(originalText_, true);
    DeactivateInputField();
    return;
  }
  std::string edited = text_;
  if (input.GetKeyDown("Backspace")) popCodePoint(edited);
  edited += input.inputString();
  assign(edited, true);
  // Comes after assign, so onEndEdit includes what was typed in the same frame.
  if (input.GetKeyDown("Return") || input.GetKeyDown("Keypad Enter")) DeactivateInputField();
}

}  // namespace engine
