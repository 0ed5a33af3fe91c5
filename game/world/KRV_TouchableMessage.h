#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class AudioSource;
}

namespace game {

// A prop that shows a message (and may play a sound) when touched.
class KRV_TouchableMessage : public KRV_TouchableElement {
 public:
  const char* typeName() const override { return "KRV_TouchableMessage"; }

  void Touched(bool byPlayer, bool trapPlayer) override;

  /// Message term; empty shows nothing.
  std::string key;
  bool playSound = false;
  engine::Ref<engine::AudioSource> source;
};

}  // namespace game
