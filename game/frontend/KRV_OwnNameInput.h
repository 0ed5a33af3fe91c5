#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FontLibrary;
class InputField;
}  // namespace engine

namespace game {

// The name entry of the main menu: what the player types into the input field
// on the same object becomes the own name. The name is bounded in length and
// holds only characters the game's fonts can draw; anything else typed is
// dropped as it arrives, so the field always shows the name that will be used.
class KRV_OwnNameInput : public engine::Component {
 public:
  /// [Units: characters] [Limits: > 0]
  static constexpr int kDefaultMaxLength = 16;

  KRV_OwnNameInput();
  ~KRV_OwnNameInput() override;

  const char* typeName() const override { return "KRV_OwnNameInput"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;

  /// The field's text changed: keep what can be drawn and make it the own name.
  void OnNameEdited(const std::string& typed);
  /// The part of `typed` the name may hold: drawable characters, at most `maxLength` of them,
  /// without blanks at the start.
  std::string Accepted(const std::string& typed);

  /// Most characters of the name. [Limits: > 0]
  int maxLength = kDefaultMaxLength;
  /// The same object's input field when not set.
  engine::Ref<engine::InputField> field;

 private:
  bool drawable(char32_t codepoint);

  std::unique_ptr<engine::FontLibrary> fonts_;
  int face_ = -1;
};

}  // namespace game
