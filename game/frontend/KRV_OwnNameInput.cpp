/*
 * Filters the name while it is typed. Awake hooks OnNameEdited to the field; each edit passes
 * through Accepted, which asks drawable about one character at a time, and the result goes back to
 * the field and into the global own name.
 */
#include "game/frontend/KRV_OwnNameInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/InputField.h"
#include "game/core/KRV_VariablesGlobales.h"

namespace game {

KRV_OwnNameInput::KRV_OwnNameInput() = default;
// Defined here because the unique_ptr needs the complete FontLibrary type, which the header only
// declares.
KRV_OwnNameInput::~KRV_OwnNameInput() = default;

void KRV_OwnNameInput::Awake() {
  if (!field) field = gameObject().GetComponent<engine::InputField>();
  if (field) {
    // The bound is kept here, after the characters that cannot be drawn are
    // dropped; the field's own limit would count those too.
    field->characterLimit = 0;
    field->onValueChanged.AddListener([this](const std::string& text) { OnNameEdited(text); }, "own name");
  }
}

bool KRV_OwnNameInput::drawable(char32_t codepoint) {
  if (codepoint == U' ') return true;
  if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0) || codepoint == 0xFFFD) return false;
  // Loaded at the first character that needs it and tried once; after a failure face_ stays
  // negative and every later lookup is refused.
  if (!fonts_) {
    // The faces the UI draws with; glyphs are only looked up, nothing is rendered.
    fonts_ = std::make_unique<engine::FontLibrary>(std::string());
    face_ = fonts_->defaultFace();
    if (face_ < 0) world().log().warning("KRV_OwnNameInput: no font could be read; no name can be typed");
  }
  if (face_ < 0) return false;
  return fonts_->glyphFor(face_, codepoint).second != 0;
}

std::string KRV_OwnNameInput::Accepted(const std::string& typed) {
  std::string out;
  int count = 0;
  std::size_t i = 0;
  while (i < typed.size() && count < maxLength) {
    // Collects a whole UTF-8 character: continuation bytes have the form 10xxxxxx, so the two
    // bytes C3 A9 count as one character against maxLength.
    std::size_t next = i + 1;
    while (next < typed.size() && (static_cast<unsigned char>(typed[next]) & 0xC0) == 0x80) ++next;
    const std::string one = typed.substr(i, next - i);
    const std::u32string decoded = engine::TextLayout::decodeUtf8(one);
    const char32_t cp = decoded.size() == 1 ? decoded[0] : 0xFFFD;
    if (drawable(cp) && !(cp == U' ' && out.empty())) {
      out += one;
      ++count;
    }
    i = next;
  }
  return out;
}

void KRV_OwnNameInput::OnNameEdited(const std::string& typed) {
  std::string name = Accepted(typed);
  // Written without notifying, so the correction does not call this listener again.
  if (field && name != typed) field->SetTextWithoutNotify(name);
  KRV_VariablesGlobales::playerOwnName = std::move(name);
}

}  // namespace game
