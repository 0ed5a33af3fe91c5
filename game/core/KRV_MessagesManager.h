#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

// The one-line on-screen message: a localised text shown for five seconds,
// replaced (and its time restarted) by the next message.
class KRV_MessagesManager : public engine::Component {
 public:
  static KRV_MessagesManager* instance;
  /// How long a message stays up after its own start. [Units: s]
  static constexpr float kShowSeconds = 5.0f;

  const char* typeName() const override { return "KRV_MessagesManager"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnDestroy() override;

  /// `txt` is a localisation term.
  void ShowMessage(const std::string& txt);
  /// Every "{0}" of the translation becomes `replace`.
  void ShowMessage(const std::string& txt, const std::string& replace);
  /// The elevator's line; shares the pending hide with the main line.
  void ShowMessagelift(const std::string& txt);
  void HideMessage();

  /// The message line.
  engine::Ref<engine::Text> label;
  /// The second line, for the elevator's item spot.
  engine::Ref<engine::Text> Lifttxt;

 private:
  void show(engine::Text& line, const std::string& term, const std::string* replace, const char* lineName);
};

}  // namespace game
