/*
 * Keeps the listed texts on the font that suits the stored language. Start applies it at once,
 * then a routine re-reads the store and calls Apply only when the language has changed.
 */
#include "game/frontend/KRV_hindiGlyph.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Text.h"

namespace game {

std::string KRV_hindiGlyph::storedLanguage() const {
  return world().service<engine::Application>().store().getString("lang", "English");
}

void KRV_hindiGlyph::Start() {
  currentLanguage = storedLanguage();
  Apply(currentLanguage);
  StartRoutine("poll", poll());
}

engine::Routine KRV_hindiGlyph::poll() {
  while (true) {
    const std::string language = storedLanguage();
    // A text added to the list later keeps its own font until the language changes or Apply is
    // called.
    if (language != currentLanguage) {
      currentLanguage = language;
      Apply(language);
    }
    co_await engine::WaitForSeconds{kPollSeconds};
  }
}

void KRV_hindiGlyph::Apply(const std::string& language) {
  const std::string& font = language == "Chinese" ? hfont : efont;
  for (const engine::Ref<engine::Text>& text : hindiTextArray) {
    if (text && text->font != font) text->font = font;
  }
}

}  // namespace game
