#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

// Keeps a UI text in the current language: the text shows the translation of
// `term` from the localisation tables and is written again whenever the
// language changes. A text with no term uses its own content as the term when
// the tables hold it (and otherwise is left as it is), so code that writes a
// text itself can still ask for it to be localised. With `insertPlayerName`
// every "{0}" becomes the player's display name.
class KRV_Localize : public engine::Component {
 public:
  const char* typeName() const override { return "KRV_Localize"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Writes the text for the current language. Not forced, nothing is done when the
  /// language and the term are those of the last write.
  void OnLocalize(bool force);
  /// Switches to another term and writes it at once.
  void SetTerm(const std::string& newTerm);

  /// Key of the localisation tables.
  std::string term;
  /// The text written; the same object's text when not set.
  engine::Ref<engine::Text> target;
  /// Replace "{0}" with the player's display name.
  bool insertPlayerName = false;

 private:
  int subscription_ = 0;
  std::string lastLanguage_;
  std::string lastTerm_;
};

}  // namespace game
