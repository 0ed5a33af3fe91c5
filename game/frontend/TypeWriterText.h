#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace game {

// Reveals its text one character at a time.
class TypeWriterText : public engine::Component {
 public:
  const char* typeName() const override { return "TypeWriterText"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void Start() override;

  /// Time per UTF-16 unit, as the text's length is counted. [Units: s] [Limits: > 0]
  float typingSpeed = 0.04f;
  engine::Ref<engine::Text> uiText;
  std::string fullText;

 private:
  engine::Routine type();
};

}  // namespace game
