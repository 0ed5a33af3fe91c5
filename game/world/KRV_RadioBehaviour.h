#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/world/KRV_TouchableElement.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

// An old radio: it plays three times, loud enough to draw the Grell, then it
// is broken. Touching it while it plays switches it off.
class KRV_RadioBehaviour : public KRV_TouchableElement {
 public:
  /// Plays before it breaks.
  static constexpr std::int32_t kMaxTries = 3;
  /// How loud it is to the Grell. [Units: m]
  static constexpr float kNoise = 20.0f;

  const char* typeName() const override { return "KRV_RadioBehaviour"; }

  void Touched(bool byPlayer, bool trapPlayer) override;

  engine::Ref<engine::AudioSource> source;
  /// Times it has been switched on (or tried).
  std::int32_t tries = 0;
  /// Where the Grell hears it.
  engine::Ref<engine::Transform> noisePosition;
};

}  // namespace game
