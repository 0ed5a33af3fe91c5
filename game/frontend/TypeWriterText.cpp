#include "game/frontend/TypeWriterText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// UTF-16 units of the code point that starts with this UTF-8 byte.
int utf16Units(unsigned char lead) { return (lead & 0xF8) == 0xF0 ? 2 : 1; }

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void TypeWriterText::Awake() {
  if (!uiText) uiText = gameObject().GetComponent<engine::Text>();
}

void TypeWriterText::Start() {
  if (!uiText) return;
  fullText = uiText->text;
  uiText->text.clear();
  StartRoutine("type", type());
}

engine::Routine TypeWriterText::type() {
  // Steps go by UTF-16 units; a character beyond the basic plane takes two
  // steps and appears whole on the second, never as half a character.
  int units = 0;
  for (unsigned char c : fullText) {
    if (!isContinuation(c)) units += utf16Units(c);
  }
  for (int i = 0; i <= units; ++i) {
    std::size_t bytes = 0;
    int shown = 0;
    while (bytes < fullText.size()) {
      const auto lead = static_cast<unsigned char>(fullText[bytes]);
      if (shown + utf16Units(lead) > i) break;
      shown += utf16Units(lead);
      ++bytes;
      while (bytes < fullText.size() && isContinuation(static_cast<unsigned char>(fullText[bytes]))) ++bytes;
    }
    if (uiText) uiText->text = fullText.substr(0, bytes);
    co_await engine::WaitForSeconds{typingSpeed};
  }
}

}  // namespace game
