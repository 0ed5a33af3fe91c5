#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace game {

// Gives chosen texts the Chinese font while the stored language is Chinese,
// and the Latin font otherwise. It looks at the stored language once a second
// in game time, so it rests while the game is paused.
class KRV_hindiGlyph : public engine::Component {
 public:
  /// [Units: s]
  static constexpr float kPollSeconds = 1.0f;

  const char* typeName() const override { return "KRV_hindiGlyph"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;

  /// Writes the font of the language to every listed text.
  void Apply(const std::string& language);

  std::vector<engine::Ref<engine::Text>> hindiTextArray;
  /// Font for Chinese.
  std::string hfont = "WenQuanYiMicroHei";
  /// Font for every other language.
  std::string efont = "DejaVuSans";
  /// The stored language last seen.
  std::string currentLanguage;

 private:
  engine::Routine poll();
  std::string storedLanguage() const;
};

}  // namespace game
