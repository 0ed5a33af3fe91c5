#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/links/PushableLink.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

// A loose prop the player can shove (tag "Pushable"). For a second after the
// player's shove it is heard whenever it knocks about; the Grell's own shoves
// close that window, so the Grell never hears what it pushed itself.
class KRV_PushBehaviour : public engine::Component, public PushableLink {
 public:
  /// How long a shove by the player keeps the prop audible. [Units: s]
  static constexpr float kNoiseWindow = 1.0f;
  /// Contact speeds for the loud and the soft knock. [Units: m/s]
  static constexpr float kHighSpeed = 1.0f;
  static constexpr float kLowSpeed = 0.5f;
  /// Noise amounts reported to the Grell for the loud and the soft knock. [Units: m]
  static constexpr float kHighNoise = 3.0f;
  static constexpr float kLowNoise = 1.0f;

  const char* typeName() const override { return "KRV_PushBehaviour"; }
  bool wantsFrameCalls() const override { return false; }

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  void ContactWithPlayer() override;
  void ContactWithGrell();

  /// Impulse factor when the Grell shoves it. [Units: N·s per unit of direction]
  float force = 5;
  /// The noise window is open.
  bool doNoise = false;
  /// Knock clips by name, loud and soft; either may be missing.
  std::string high;
  std::string low;
  engine::Ref<engine::AudioSource> source;
  engine::Ref<engine::Rigidbody> rb;
  bool canSound = false;

 private:
  void contactStep();
  void knock(const std::string& preferred, const std::string& fallback);
};

}  // namespace game
