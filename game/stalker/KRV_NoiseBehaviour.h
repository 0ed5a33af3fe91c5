#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "game/links/NoiseTrapLink.h"

namespace game {

// A noise trap: something that falls when the player first walks into its
// trigger and is heard by the Grell a moment later. Re-armed, with chance one
// half, each time the player starts a day.
class KRV_NoiseBehaviour : public engine::Component, public NoiseTrapLink {
 public:
  /// The fall is heard this long after the player steps in. [Units: s]
  static constexpr float kNoiseDelay = 0.4f;
  /// Bouncing faster than this upward ends the fall. [Units: m/s]
  static constexpr float kStopBouncingSpeed = 0.5f;

  const char* typeName() const override { return "KRV_NoiseBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Reset() override;

  bool used = false;
  /// Amount reported to the Grell. [Units: m] [Limits: >= 0]
  float noiseDistance = 10;
  /// Where the trap rests when armed; taken at start.
  engine::Vec3 startPos{0, 0, 0};

 private:
  void DoNoise();
};

}  // namespace game
