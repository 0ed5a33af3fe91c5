/*
 * Supplies AudioSystem with a probe that turns the colliders between ear and source into gains.
 * The installed callback captures this component, so disabling has to clear it.
 */
#include "engine/audio/AudioOcclusion.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

SoundPath AudioOcclusion::Probe(const Vec3& ear, const Vec3& source, const GameObject* owner) const {
  SoundPath path;
  const Vec3 d = source - ear;
  const float distance = glm::length(d);
  const std::uint32_t mask = wallLayers | doorLayers;
  // Also keeps the division below from a zero distance, as long as endSlack is not negative.
  if (distance <= endSlack || mask == 0) return path;
  const std::vector<RaycastHit> hits = PhysicsWorld::RaycastAll(world(), ear, d / distance, distance, mask,
                                                                QueryTriggerInteraction::Ignore);
  int counted = 0;
  for (const RaycastHit& hit : hits) {
    if (counted >= maxObstacles) break;
    if (hit.distance > distance - endSlack || !hit.gameObject) continue;
    // The owner's own colliders and those of its children are skipped without using up
    // maxObstacles.
    if (owner && (hit.gameObject == owner || hit.gameObject->transform().isChildOf(owner->transform()))) continue;
    // A layer set in both masks counts as a wall. One wall and one door scale the volume by 0.35 x
    // 0.55, about 0.19.
    const bool wall = (wallLayers >> hit.gameObject->layer()) & 1u;
    path.gain *= wall ? wallGain : doorGain;
    path.gainHF *= wall ? wallGainHF : doorGainHF;
    ++counted;
  }
  return path;
}

void AudioOcclusion::OnEnable() {
  world().service<AudioSystem>().setOcclusionProbe(
      [this](const Vec3& ear, const Vec3& source, const GameObject* owner) { return Probe(ear, source, owner); });
}

void AudioOcclusion::OnDisable() {
  if (AudioSystem* audio = world().findService<AudioSystem>()) audio->setOcclusionProbe(nullptr);
}

}  // namespace engine
