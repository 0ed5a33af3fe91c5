#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Muffles positional sounds by what the level puts between them and the ear:
// one per scene, it casts a ray from the ear to each playing sound (when it
// starts and then ten times a second) and counts the solid colliders in the
// way. Every wall, floor or ceiling takes its share of the volume and more of
// the highs; a door leaf, thinner, takes less. A sound's own colliders (a
// door's leaf, the Grell's body) do not count.
class AudioOcclusion : public Component {
 public:
  const char* typeName() const override { return "AudioOcclusion"; }
  bool wantsFrameCalls() const override { return false; }
  bool receivesContactEvents() const override { return false; }

  /// Walls, floors and ceilings (and whatever else is as thick).
  std::uint32_t wallLayers = 0;
  /// Door leaves and other thin things.
  std::uint32_t doorLayers = 0;
  /// Share of the volume through one wall or floor: about -9 dB. [Limits: 0..1]
  float wallGain = 0.35f;
  /// Share of the highs through one wall or floor (an EFX low-pass). [Limits: 0..1]
  float wallGainHF = 0.25f;
  /// Through a closed door: about -5 dB, dark but clearly there. [Limits: 0..1]
  float doorGain = 0.55f;
  /// [Limits: 0..1]
  float doorGainHF = 0.35f;
  /// Obstacles past this many muffle no further, so a sound in range stays faintly heard. [Limits: >= 0]
  int maxObstacles = 3;
  /// Hits this close to the sound are its own surface (the floor under a step). [Units: m] [Limits: >= 0]
  float endSlack = 0.2f;

  /// What stands between `ear` and `source`.
  SoundPath Probe(const Vec3& ear, const Vec3& source, const GameObject* owner) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
